/*
 * Builds the fleet's rows from the database in passes joined by serial. The equipment is read
 * first and fixes which rows exist; the latest chromatography and the latest oil test are then
 * laid over those rows, and equipment without a result keeps that part empty. The gas pass also
 * draws on the sample history for trends, rates and the previous result. Once both results are in
 * place the condition is assessed and the rows sorted, since the order depends on the assessment.
 * Calls share no state: the history and the limit cache live for one pass.
 */
#include "results/FleetList.h"

#include "app/AppServices.h"
#include "dga/DgaInterpreter.h"
#include "dga/DgaNumber.h"
#include "dga/IeeeStatusMethod.h"
#include "platform/Field.h"
#include "platform/Query.h"
#include "results/DgaHistory.h"
#include "results/OilTestLimitCache.h"
#include "results/SerialFilter.h"

#include <QHash>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// The left join keeps equipment whose type has no description, with that text empty. %1 takes the
// serial condition, or nothing for the whole client.
const QString kEquipmentSql = QStringLiteral(
    "select a.aaa_serie, a.aaa_tag, a.aaa_subest, b.aab_descri, a.aaa_fabricante,"
    "       a.aaa_fabricacao, a.aal_cat"
    "  from aaa a"
    "       left join aab b"
    "         on b.aab_tipo = a.aab_tipo"
    " where a.aae_cli = :client%1");

// The latest result of each equipment by sampling date, whatever the sample number or the
// report's date; a sample without a report is no result. A sample without a sampling date counts
// by its report's test date. Ties of one date come latest test first, then the highest sample and
// report numbers: the first row of each serial is its latest result.
const QString kLatestSql = QStringLiteral(
    "select s.aaa_serie, coalesce(s.aac_amostragem, r.%1_dtensaio) as amostragem,"
    "       r.%1_relatorio, r.%1_dtensaio, r.%1_criticidade, %2"
    "  from aac s"
    "       join %1 r"
    "         on r.aac_amostra = s.aac_amostra"
    "       join (select s2.aaa_serie,"
    "                    max(coalesce(s2.aac_amostragem, r2.%1_dtensaio, date '1800-01-01'))"
    "                      as ultima"
    "               from aac s2"
    "                    join %1 r2"
    "                      on r2.aac_amostra = s2.aac_amostra%5"
    "              where s2.aae_cli = :client%3"
    "              group by s2.aaa_serie) m"
    "         on m.aaa_serie = s.aaa_serie"
    "        and m.ultima = coalesce(s.aac_amostragem, r.%1_dtensaio, date '1800-01-01')"
    " where s.aae_cli = :client%4"
    " order by s.aaa_serie, r.%1_dtensaio desc nulls last, s.aac_amostra desc,"
    "          r.%1_relatorio desc");

// The result columns the fleet reads (no long texts: they cost a read each).
const QString kGasColumns = QStringLiteral(
    "r.aan_hidrogenio, r.aan_metano, r.aan_etano, r.aan_etileno, r.aan_acetileno,"
    " r.aan_monoxido, r.aan_dioxido, r.aan_oxigenio, r.aan_nitrogenio");
// readOil reads none of these by name: it hands the whole row to the limit check.
const QString kOilColumns = QStringLiteral(
    "r.aao_rigidez1, r.aao_rigidez2, r.aao_tensaointerfacial, r.aao_fatorpotencia,"
    " r.aao_acidez, r.aao_teoragua, r.aao_teorpcb");

// Returns the query already open, owned by the caller. The statement must name :client, and a
// filter given here must be the one whose condition was written into the statement, because its
// values are bound here.
std::unique_ptr<Query> openForClient(const QString& sql, int client,
                                     const SerialFilter& serials = SerialFilter()) {
    std::unique_ptr<Query> query = services->NewQuery(0);
    query->SetSQL(sql);
    query->SetParam(QStringLiteral("client"), client);
    serials.Bind(*query);
    query->Open();
    return query;
}

// The latest-result query of one kind of report, for the equipment of the filter. Some serials
// are found at the samples' serial index, and the reports by their sample: the sample key then
// takes no index of its own (a whole client is read from the reports' side).
QString latestSql(const QString& table, const QString& columns, const SerialFilter& serials) {
    // The table name also prefixes its columns: "aan" turns r.%1_relatorio into r.aan_relatorio.
    // The serial condition goes in twice, in the inner query that finds each last date and in the
    // outer one that fetches the rows, under their different aliases.
    return kLatestSql.arg(table, columns, serials.Condition(QStringLiteral("s2.aaa_serie")),
                          serials.Condition(QStringLiteral("s.aaa_serie")),
                          serials.Everything() ? QString() : QStringLiteral(" + 0"));
}

// Field names are plain Latin-1 literals; a field missing from the statement is a mistake in the
// SQL here, not in the data.
QString text(const Query& query, const char* field) {
    return query.FieldByName(QString::fromLatin1(field))->AsString();
}

// A null code becomes 0, so the row carries a plain number even when the laboratory gave none.
int code(const Query& query, const char* field) {
    const Field* value = query.FieldByName(QString::fromLatin1(field));
    return value->IsNull() ? 0 : value->AsInteger();
}

// Hands the first row of each serial of the latest-result query to `read`, with its equipment.
void forEachLatest(const QString& sql, int client, const SerialFilter& serials,
                   QList<FleetRow>& rows,
                   const std::function<void(FleetRow&, const Query&)>& read) {
    // Positions by serial, so each result finds its row without searching the list. They hold only
    // while `rows` is neither resized nor reordered, so `read` may change a row but not the list.
    QHash<QString, qsizetype> index;
    index.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        index.insert(rows.at(i).Serial, i);
    }
    const auto latest = openForClient(sql, client, serials);
    const Field* serialField = latest->FieldByName(QStringLiteral("AAA_SERIE"));
    QString previous;
    latest->ForEachRowQuietly([&] {
        const QString serial = serialField->AsString();
        // Relies on the statement's order by serial, which keeps one serial's results together.
        // For A, A, B the first A and the B are read and the second A is skipped. `previous` moves
        // on even for a serial that has no row, so its further results are passed over as well.
        if (serial != previous) {
            if (const auto found = index.constFind(serial); found != index.cend()) {
                read(rows[*found], *latest);
            }
        }
        previous = serial;
        return true;
    });
}

// How far back the guide's rates reach.
constexpr int kRateMonths = 24;

// The number brings its own minus sign, so only the plus is added, with a decimal comma: 3.2 gives
// "+3,2" and -1.5 gives "-1,5".
QString signedOneDecimal(double value) {
    const QString number = QLocale(QLocale::Portuguese, QLocale::Brazil).toString(value, 'f', 1);
    return value >= 0.0 ? QStringLiteral("+") + number : number;
}

}  // namespace

// The default filter sets no serial condition, so the whole client is read.
QList<FleetRow> FleetList::Load(int client, const QDate& day, const CollectionPolicy& policy) {
    QList<FleetRow> rows = loadRows(client, SerialFilter());
    assess(rows, day, policy);
    return rows;
}

// A statement for some serials costs more to prepare than one for the whole client: past a
// quarter of the fleet, the whole client is read and the other equipment left out.
QList<FleetRow> FleetList::Load(int client, const QStringList& serials, const QDate& day,
                                const CollectionPolicy& policy) {
    QList<FleetRow> rows;
    // Multiplying avoids the rounding of an integer division. In a fleet of 100, 25 serials give
    // 100 and the whole client is read; 24 give 96 and are read in chunks.
    if (serials.size() * 4 >= fleetSize(client)) {
        const QSet<QString> wanted(serials.cbegin(), serials.cend());
        rows = loadRows(client, SerialFilter());
        // The unwanted rows go before the assessment, so no condition is worked out for them.
        rows.removeIf([&wanted](const FleetRow& row) { return !wanted.contains(row.Serial); });
    } else {
        for (const SerialFilter& chunk : SerialFilter::Chunks(serials)) {
            rows << loadRows(client, chunk);
        }
    }
    // Runs on the joined list: each chunk arrives in its own order, and sorting chunk by chunk
    // would not put the worst equipment of all first.
    assess(rows, day, policy);
    return rows;
}

// A count without grouping returns one row even for an unknown client, so the field is read
// without testing for an empty result.
int FleetList::fleetSize(int client) {
    const auto query = openForClient(
        QStringLiteral("select count(*) as n from aaa where aae_cli = :client"), client);
    return query->FieldByName(QStringLiteral("N"))->AsInteger();
}

// The equipment must come first: the gas and oil passes fill rows found by serial and add none, so
// results of a serial without equipment are dropped.
QList<FleetRow> FleetList::loadRows(int client, const SerialFilter& serials) {
    QList<FleetRow> rows = loadEquipment(client, serials);
    addGases(client, serials, rows);
    addOil(client, serials, rows);
    return rows;
}

// Sorting reads the condition and the days to due, so it has to follow the loop. Both results must
// be loaded by then, as the condition weighs gas and oil together.
void FleetList::assess(QList<FleetRow>& rows, const QDate& day, const CollectionPolicy& policy) {
    for (FleetRow& row : rows) {
        row.Assessment = FleetCondition::Assess(row.Gases, row.Oil, policy, day);
    }
    SortByDefault(rows);
}

void FleetList::SortByDefault(QList<FleetRow>& rows) {
    // For example, condition 4 at 20 days stands before condition 3 at -10 days, and within
    // condition 3 the one at -10 stands before the one at 5. Condition 0, without results, falls
    // to the end.
    std::stable_sort(rows.begin(), rows.end(), [](const FleetRow& a, const FleetRow& b) {
        if (a.Assessment.Condition != b.Assessment.Condition) {
            return a.Assessment.Condition > b.Assessment.Condition;
        }
        if (a.Assessment.DaysToDue != b.Assessment.DaysToDue) {
            return a.Assessment.DaysToDue < b.Assessment.DaysToDue;
        }
        return a.Serial < b.Serial;
    });
}

QString FleetList::TagCaption(int client) {
    const auto query = openForClient(
        QStringLiteral("select aae_tag_cap from aae where aae_cli = :client"), client);
    // A missing client, a null caption and one of blanks all end in the default.
    const QString caption = query->IsEmpty() ? QString() : text(*query, "AAE_TAG_CAP").trimmed();
    return caption.isEmpty() ? QStringLiteral("Série Cliente") : caption;
}

QList<FleetRow> FleetList::loadEquipment(int client, const SerialFilter& serials) {
    QList<FleetRow> rows;
    const auto query = openForClient(
        kEquipmentSql.arg(serials.Condition(QStringLiteral("a.aaa_serie"))), client, serials);
    rows.reserve(query->RecordCount());
    for (query->First(); !query->Eof(); query->Next()) {
        FleetRow row;
        row.Serial = text(*query, "AAA_SERIE");
        row.Tag = text(*query, "AAA_TAG");
        row.SubStation = text(*query, "AAA_SUBEST");
        row.Equipment = text(*query, "AAB_DESCRI");
        row.Manufacturer = text(*query, "AAA_FABRICANTE");
        // A null year leaves the field without a value, so it can't be mistaken for a year 0.
        if (const Field* year = query->FieldByName(QStringLiteral("AAA_FABRICACAO"));
            !year->IsNull()) {
            row.ManufactureYear = year->AsInteger();
        }
        // Trimmed because readOil looks up the oil limits by this text, where padding would count
        // as part of the category.
        row.Category = text(*query, "AAL_CAT").trimmed();
        rows << row;
    }
    return rows;
}

// The history of all the filter's equipment is loaded once and shared by the rows. It must be
// loaded before the latest results are walked, because readGases takes its samples from it.
void FleetList::addGases(int client, const SerialFilter& serials, QList<FleetRow>& rows) {
    DgaHistory history;
    history.LoadSerials(client, serials);
    forEachLatest(
        latestSql(QStringLiteral("aan"), kGasColumns, serials), client, serials, rows,
        [&history](FleetRow& row, const Query& latest) { readGases(row, latest, history); });
}

// Expects a row whose Serial is set and whose trend lists are still empty, as they are appended
// to. Results tied to the IEEE guide (Triangle 1, rate, deciding gas) are filled for mineral oil
// only; other fluids get their family's name instead.
void FleetList::readGases(FleetRow& row, const Query& latest, const DgaHistory& history) {
    FleetGasResult gases;
    gases.Sampling = latest.FieldByName(QStringLiteral("AMOSTRAGEM"))->AsDate();
    gases.Report = text(latest, "AAN_RELATORIO");
    gases.LabCode = code(latest, "AAN_CRITICIDADE");
    const DgaInterpreter::Input input = history.InputFor(latest, false);
    const DgaReading reading = DgaInterpreter::Read(input);
    gases.IeeeStatus = reading.IeeeStatus;
    gases.IeeeApplies = reading.Family == DgaFluid::Family::Mineral;
    row.Disagreement = reading.Disagreement;
    row.Duval1 = gases.IeeeApplies ? reading.Zone(DgaReading::Method::Triangle1) : QString();
    row.Duval = reading.DuvalText();
    row.FluidFamily = gases.IeeeApplies ? QString() : DgaFluid::Name(reading.Family);
    // The rate limits are the IEEE guide's, for mineral oil.
    if (gases.IeeeApplies) {
        // The largest rate is found once and both texts are made from it, so the cell and its
        // explanation speak of the same gas.
        if (const std::optional<LargestRate> largest = largestRate(input.Current, input.Earlier)) {
            row.MaxRate = rateText(*largest);
            row.MaxRateBasis = rateBasis(*largest, input.Current, input.Earlier);
        }
    }
    row.Gases = gases;
    // Has to be set before the trend loop, which adds the gas's own series only when a gas is
    // named here.
    row.IeeeGas = gases.IeeeApplies ? reading.IeeeGas : std::nullopt;
    row.KeyGases = FleetKeyGases::Of(input.Current);
    // When the history has no entry for the serial, the trend and the previous result stay empty
    // while the latest key gases are still shown.
    if (const DgaHistory::Equipment* equipment = history.Find(row.Serial)) {
        const QList<DgaSample>& samples = equipment->Samples;
        // Starts at most TrendResults from the end: 11 samples start at index 3, and 5 samples
        // give max(0, -3) = 0 and show all five. The signed type lets the difference go below
        // zero.
        for (qsizetype i = std::max<qsizetype>(0, samples.size() - TrendResults);
             i < samples.size(); ++i) {
            row.Trend << CombustibleGas(samples.at(i));
            row.TrendDates << samples.at(i).Date;
            if (row.IeeeGas) {
                row.IeeeGasTrend << samples.at(i).Value(*row.IeeeGas);
            }
        }
        // The result before the latest one, for the key gases' change.
        for (qsizetype i = samples.size() - 1; i >= 0; --i) {
            // Compares dates strictly, so another sample of the latest day is not taken for the
            // previous result. With samples of 1 March, 10 June and 10 June, the one of 1 March is
            // chosen.
            if (samples.at(i).Date < input.Current.Date) {
                row.PreviousKeyGases = FleetKeyGases::Of(samples.at(i));
                break;
            }
        }
    }
}

// The cache lives for the whole pass, so rows of the same category go through the same cache
// object.
void FleetList::addOil(int client, const SerialFilter& serials, QList<FleetRow>& rows) {
    OilTestLimitCache limits;
    forEachLatest(latestSql(QStringLiteral("aao"), kOilColumns, serials), client, serials, rows,
                  [&limits](FleetRow& row, const Query& latest) { readOil(row, latest, limits); });
}

void FleetList::readOil(FleetRow& row, const Query& latest, OilTestLimitCache& limits) {
    FleetOilResult oil;
    oil.Sampling = latest.FieldByName(QStringLiteral("AMOSTRAGEM"))->AsDate();
    oil.Report = text(latest, "AAO_RELATORIO");
    oil.LabCode = code(latest, "AAO_CRITICIDADE");
    // The limits depend on the category, which loadEquipment has already put in the row.
    oil.Outside = OilTestLimits::OutsideTexts(limits.For(row.Category).CheckRow(latest));
    row.Oil = oil;
}

// Compares each gas's rate with its own limit, as a small rise of one gas can matter more than a
// large rise of another. At 3.2 against 0.5 the ratio is 6.4 and wins over 20 against 40, which is
// 0.5. Requiring a positive limit also keeps the division from meeting zero. On equal ratios the
// gas listed first stays.
std::optional<FleetList::LargestRate> FleetList::largestRate(const DgaSample& current,
                                                             const QList<DgaSample>& earlier) {
    const QList<DgaSample> before = IeeeStatusMethod::Before(current, earlier);
    const IeeeTables::Oxygen oxygen = IeeeStatusMethod::OxygenOf(current);
    std::optional<LargestRate> largest;
    for (DgaGas gas : IeeeTables::Gases()) {
        const std::optional<IeeeStatusMethod::Rate> rate =
            IeeeStatusMethod::RateOf(gas, current, before, oxygen);
        // A falling or steady gas is no rate to act on.
        if (rate && rate->Limit > 0.0 && rate->PerYear > 0.0 &&
            (!largest ||
             rate->PerYear / rate->Limit > largest->Rate.PerYear / largest->Rate.Limit)) {
            largest = LargestRate{gas, *rate};
        }
    }
    return largest;
}

QString FleetList::MaxRateText(const DgaSample& current, const QList<DgaSample>& earlier) {
    const std::optional<LargestRate> largest = largestRate(current, earlier);
    return largest ? rateText(*largest) : QString();
}

QString FleetList::MaxRateBasis(const DgaSample& current, const QList<DgaSample>& earlier) {
    const std::optional<LargestRate> largest = largestRate(current, earlier);
    return largest ? rateBasis(*largest, current, earlier) : QString();
}

QString FleetList::rateText(const LargestRate& largest) {
    return QStringLiteral("%1 %2 ppm/ano (limite %3)")
        .arg(QString::fromLatin1(DgaSample::Name(largest.Gas)),
             signedOneDecimal(largest.Rate.PerYear), DgaNumber::Text(largest.Rate.Limit));
}

QString FleetList::rateBasis(const LargestRate& largest, const DgaSample& current,
                             const QList<DgaSample>& earlier) {
    const bool shortWindow = largest.Rate.Window == IeeeTables::RateWindow::From4To9Months;
    QDate first = current.Date;
    // Finds the oldest date to name in the text: the sample must hold this gas and lie within 24
    // months. For a current date of 18/11/2026 one of 02/07/2025 counts, and one of 17/11/2024 is
    // too old.
    for (const DgaSample& sample : IeeeStatusMethod::Before(current, earlier)) {
        if (sample.Has(largest.Gas) && sample.Date >= current.Date.addMonths(-kRateMonths)) {
            first = std::min(first, sample.Date);
        }
    }
    // The count fills %1 first; the four texts then take %2 to %5 in one pass, so none of them is
    // searched for placeholders.
    return QStringLiteral(
               "Regressão de %1 amostras, %2 a %3 (janela de %4 meses; limite IEEE "
               "%5 ppm/ano)")
        .arg(largest.Rate.Samples)
        .arg(first.toString(QStringLiteral("dd/MM/yyyy")),
             current.Date.toString(QStringLiteral("dd/MM/yyyy")),
             shortWindow ? QStringLiteral("4 a 9") : QStringLiteral("10 a 24"),
             DgaNumber::Text(largest.Rate.Limit));
}

// Not rounded, and 0 for a sample with no gas measured, where FleetKeyGases::Of gives not a
// number. Carbon dioxide, oxygen and nitrogen are left out as they don't burn.
double FleetList::CombustibleGas(const DgaSample& sample) {
    double total = 0.0;
    for (DgaGas gas :
         {DgaGas::H2, DgaGas::CH4, DgaGas::C2H6, DgaGas::C2H4, DgaGas::C2H2, DgaGas::CO}) {
        total += sample.ValueOrZero(gas);
    }
    return total;
}
