/*
 * Builds the fleet rows of a client: the equipment first, then the latest gas and oil result of
 * each, then the assessment and the sort. The results come from one statement per kind for the
 * whole client and are matched to the rows by serial, so no query is run per equipment for them.
 * Gases also pass through the sample history, which supplies the IEEE reading, the largest rate
 * and the trend. The steps of Load depend on their order, since the assessment needs both results
 * and the sort needs the assessment.
 */
#include "results/TFleetList.h"

#include "app/uAPI.h"
#include "dga/TDgaInterpreter.h"
#include "dga/TDgaNumber.h"
#include "dga/TIeeeStatus.h"
#include "platform/TField.h"
#include "platform/TQuery.h"
#include "results/TDgaHistory.h"
#include "results/TFisicoLimitCache.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <memory>

namespace {

// The left join keeps equipment whose type has no row in aab; an inner join would drop it from the
// fleet.
const QString kEquipmentSql = QStringLiteral(
    "select a.aaa_serie, a.aaa_tag, a.aaa_subest, b.aab_descri, a.aaa_fabricante,"
    "       a.aaa_fabricacao, a.aal_cat"
    "  from aaa a"
    "       left join aab b"
    "         on b.aab_tipo = a.aab_tipo"
    " where a.aae_cli = :client");

// The latest result of each equipment by sampling date, whatever the sample number or the
// report's date; a sample without a report is no result. A sample without a sampling date counts
// by its report's test date.
const QString kLatestSql = QStringLiteral(
    "select * from ("
    "  select s.aaa_serie, coalesce(s.aac_amostragem, r.%1_dtensaio) as amostragem,"
    "         r.*, row_number() over (partition by s.aaa_serie"
    "           order by coalesce(s.aac_amostragem, r.%1_dtensaio) desc nulls last,"
    "                    r.%1_dtensaio desc nulls last, s.aac_amostra desc,"
    "                    r.%1_relatorio desc) as ordem"
    "    from aac s"
    "         join %1 r"
    "           on r.aac_amostra = s.aac_amostra"
    "   where s.aae_cli = :client) t"
    " where t.ordem = 1");

// The statement must have a :client parameter. The caller owns the open query, which lives as long
// as the returned pointer.
std::unique_ptr<TQuery> openForClient(const QString& sql, int client) {
    std::unique_ptr<TQuery> query = Api->NewQuery(0);
    query->SetSQL(sql);
    query->SetParam(QStringLiteral("client"), client);
    query->Open();
    return query;
}

QString text(const TQuery& query, const char* field) {
    return query.FieldByName(QString::fromLatin1(field))->AsString();
}

// Null becomes 0, which the level functions of TFleetCondition rate as Normal.
int code(const TQuery& query, const char* field) {
    const TField* value = query.FieldByName(QString::fromLatin1(field));
    return value->IsNull() ? 0 : value->AsInteger();
}

// Holds positions in the list, so it is valid only while rows are neither added nor reordered;
// Load sorts after both uses. If a serial occurred twice, the later row would receive the results.
QHash<QString, qsizetype> indexBySerial(const QList<TFleetRow>& rows) {
    QHash<QString, qsizetype> index;
    index.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        index.insert(rows.at(i).Serial, i);
    }
    return index;
}

QString signedOneDecimal(double value) {
    const QString number = QLocale(QLocale::Portuguese, QLocale::Brazil).toString(value, 'f', 1);
    // A negative number brings its own sign, so only the plus is added: 3.2 gives "+3,2" and 0
    // gives "+0,0".
    return value >= 0.0 ? QStringLiteral("+") + number : number;
}

}  // namespace

QList<TFleetRow> TFleetList::Load(int client, const QDate& day, const TCollectionPolicy& policy) {
    QList<TFleetRow> rows = loadEquipment(client);
    addGases(client, rows);
    addOil(client, rows);
    for (TFleetRow& row : rows) {
        // Runs for rows without any result as well, and those come out as due on the given day.
        row.Assessment = TFleetCondition::Assess(row.Gases, row.Oil, policy, day);
    }
    SortByDefault(rows);
    return rows;
}

void TFleetList::SortByDefault(QList<TFleetRow>& rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const TFleetRow& a, const TFleetRow& b) {
        if (a.Assessment.Condition != b.Assessment.Condition) {
            return a.Assessment.Condition > b.Assessment.Condition;
        }
        if (a.Assessment.DaysToDue != b.Assessment.DaysToDue) {
            // Ascending days put the most overdue first: -12, then -3, then 20.
            return a.Assessment.DaysToDue < b.Assessment.DaysToDue;
        }
        // Serials compare as text, so "10" comes before "9".
        return a.Serial < b.Serial;
    });
}

QString TFleetList::TagCaption(int client) {
    const auto query = openForClient(
        QStringLiteral("select aae_tag_cap from aae where aae_cli = :client"), client);
    // A client that is not found and a caption of blanks both end in the default caption.
    const QString caption = query->IsEmpty() ? QString() : text(*query, "AAE_TAG_CAP").trimmed();
    return caption.isEmpty() ? QStringLiteral("Série Cliente") : caption;
}

QList<TFleetRow> TFleetList::loadEquipment(int client) {
    QList<TFleetRow> rows;
    const auto query = openForClient(kEquipmentSql, client);
    rows.reserve(query->RecordCount());
    for (query->First(); !query->Eof(); query->Next()) {
        TFleetRow row;
        row.Serial = text(*query, "AAA_SERIE");
        row.Tag = text(*query, "AAA_TAG");
        row.SubStation = text(*query, "AAA_SUBEST");
        row.Equipment = text(*query, "AAB_DESCRI");
        row.Manufacturer = text(*query, "AAA_FABRICANTE");
        // A null year leaves ManufactureYear as the row was created, so an unknown year is not
        // turned into a number here.
        if (const TField* year = query->FieldByName(QStringLiteral("AAA_FABRICACAO"));
            !year->IsNull()) {
            row.ManufactureYear = year->AsInteger();
        }
        // readOil looks up the limits by this text, so padding from the column is removed here.
        row.Category = text(*query, "AAL_CAT").trimmed();
        rows << row;
    }
    return rows;
}

void TFleetList::addGases(int client, QList<TFleetRow>& rows) {
    // The history is loaded once for the whole client and shared by all rows; loading it in the
    // loop would repeat that work per equipment.
    TDgaHistory history;
    history.LoadClient(client);
    const QHash<QString, qsizetype> index = indexBySerial(rows);
    // The argument fills each %1, both the table name and the column prefix. The statement gives
    // at most one row per serial, so no result overwrites another.
    const auto latest = openForClient(kLatestSql.arg(QStringLiteral("aan")), client);
    for (latest->First(); !latest->Eof(); latest->Next()) {
        const auto found = index.constFind(text(*latest, "AAA_SERIE"));
        // A result whose serial is not among the rows is passed over.
        if (found != index.cend()) {
            readGases(rows[*found], *latest, history);
        }
    }
}

void TFleetList::readGases(TFleetRow& row, const TQuery& latest, const TDgaHistory& history) {
    TFleetGasResult gases;
    // AMOSTRAGEM is the computed column of the statement, so it has the test date where the
    // sampling date is missing. Assess counts the months to the next sample from it.
    gases.Sampling = latest.FieldByName(QStringLiteral("AMOSTRAGEM"))->AsDate();
    gases.Report = text(latest, "AAN_RELATORIO");
    gases.LabCode = code(latest, "AAN_CRITICIDADE");
    // The reading and the largest rate use this same input, so both judge the current sample
    // against the same earlier ones.
    const TDgaInterpreter::Input input = history.InputFor(latest, false);
    const TDgaReading reading = TDgaInterpreter::Read(input);
    gases.IeeeStatus = reading.IeeeStatus;
    row.Disagreement = reading.Disagreement;
    row.Duval1 = reading.Duval1;
    row.MaxRate = MaxRateText(input.Current, input.Earlier);
    // A row that gets no result here keeps Gases empty, and Assess then leaves the gases out.
    row.Gases = gases;
    if (const TDgaHistory::Equipment* equipment = history.Find(row.Serial)) {
        const QList<TDgaSample>& samples = equipment->Samples;
        // Takes the last TrendResults samples in their stored order: of 12 samples it starts at
        // index 4, and with 5 the difference of -3 is raised to 0, so all five are taken.
        for (qsizetype i = std::max<qsizetype>(0, samples.size() - TrendResults);
             i < samples.size(); ++i) {
            row.Trend << CombustibleGas(samples.at(i));
        }
    }
}

void TFleetList::addOil(int client, QList<TFleetRow>& rows) {
    // One cache serves the whole loop, so equipment of the same category shares it.
    TFisicoLimitCache limits;
    const QHash<QString, qsizetype> index = indexBySerial(rows);
    const auto latest = openForClient(kLatestSql.arg(QStringLiteral("aao")), client);
    for (latest->First(); !latest->Eof(); latest->Next()) {
        const auto found = index.constFind(text(*latest, "AAA_SERIE"));
        if (found != index.cend()) {
            readOil(rows[*found], *latest, limits);
        }
    }
}

void TFleetList::readOil(TFleetRow& row, const TQuery& latest, TFisicoLimitCache& limits) {
    TFleetOilResult oil;
    oil.Sampling = latest.FieldByName(QStringLiteral("AMOSTRAGEM"))->AsDate();
    oil.Report = text(latest, "AAO_RELATORIO");
    oil.LabCode = code(latest, "AAO_CRITICIDADE");
    // The limits depend on the category that loadEquipment stored, so the equipment must be read
    // before the oil results.
    oil.Outside = TFisicoLimits::OutsideTexts(limits.For(row.Category).CheckRow(latest));
    row.Oil = oil;
}

QString TFleetList::MaxRateText(const TDgaSample& current, const QList<TDgaSample>& earlier) {
    const QList<TDgaSample> before = TIeeeStatus::Before(current, earlier);
    const TIeeeTables::Oxygen oxygen = TIeeeStatus::OxygenOf(current);
    std::optional<TIeeeStatus::Rate> largest;
    TDgaGas largestGas = TDgaGas::H2;
    for (TDgaGas gas : TIeeeTables::Gases()) {
        const std::optional<TIeeeStatus::Rate> rate =
            TIeeeStatus::RateOf(gas, current, before, oxygen);
        // Gases are compared by rate divided by limit, not by ppm: 3.2 against 0.5 is 6.4 and
        // beats 20 against 10, which is 2. The test for a positive limit comes first because it
        // guards the division. On a tie the gas that came first stays. If all the rates are
        // falling, the ratio nearest to zero wins and the text shows a minus.
        if (rate && rate->Limit > 0.0 &&
            (!largest || rate->PerYear / rate->Limit > largest->PerYear / largest->Limit)) {
            largest = rate;
            largestGas = gas;
        }
    }
    // No gas had both a rate and a positive limit; the starting value of largestGas is never
    // shown.
    if (!largest) {
        return QString();
    }
    return QStringLiteral("%1 %2 ppm/ano (limite %3)")
        .arg(QString::fromLatin1(TDgaSample::Name(largestGas)), signedOneDecimal(largest->PerYear),
             TDgaNumber::Text(largest->Limit));
}

double TFleetList::CombustibleGas(const TDgaSample& sample) {
    double total = 0.0;
    for (TDgaGas gas :
         {TDgaGas::H2, TDgaGas::CH4, TDgaGas::C2H6, TDgaGas::C2H4, TDgaGas::C2H2, TDgaGas::CO}) {
        // Unmeasured gases add 0, so a sample with only H2 = 10 and CO = 200 gives 210, and one
        // with no gases gives 0.
        total += sample.ValueOrZero(gas);
    }
    return total;
}
