/*
 * Gathers the gas samples of a client's equipment from two tables and hands the interpreter what
 * it needs to judge one result. Each public load method picks conditions and a binder for the same
 * three statements: equipment, reports and older history. Their rows are merged by serial and
 * date, then turned into one series per equipment. A load must come before InputFor, which
 * otherwise finds no equipment and passes on the current sample alone.
 */
#include "results/DgaHistory.h"

#include "app/AppServices.h"
#include "platform/Field.h"
#include "platform/Query.h"
#include "results/SerialFilter.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <memory>

namespace {
// Pairs a gas with the ending of its column name; the table's prefix goes in front, so "AAN" and
// "_METANO" give AAN_METANO and "AAS" gives AAS_METANO.
struct GasColumn {
    DgaGas gas;
    const char* suffix;
};

constexpr std::array<GasColumn, DgaGasCount> GasColumns{{
    {DgaGas::H2, "_HIDROGENIO"},
    {DgaGas::CH4, "_METANO"},
    {DgaGas::C2H6, "_ETANO"},
    {DgaGas::C2H4, "_ETILENO"},
    {DgaGas::C2H2, "_ACETILENO"},
    {DgaGas::CO, "_MONOXIDO"},
    {DgaGas::CO2, "_DIOXIDO"},
    {DgaGas::O2, "_OXIGENIO"},
    {DgaGas::N2, "_NITROGENIO"},
}};

// %1 takes the main condition and %2 the optional serial condition. They touch, so the second must
// bring its own leading "and". The join leaves out equipment whose fluid has no row in aad.
const QString kEquipmentSql = QStringLiteral(
    "select c.aaa_serie, c.aaa_fabricacao, d.aad_descri"
    "  from aaa c"
    "       join aad d"
    "         on d.aad_fluido = c.aad_fluido"
    " where %1%2");

// The samples first, then their reports: the left join keeps that order (started from the
// reports, the engine reads every report of the table for one equipment).
const QString kReportSql = QStringLiteral(
    "select a.aaa_serie, b.aan_dtensaio, b.aan_hidrogenio, b.aan_metano, b.aan_etano,"
    "       b.aan_etileno, b.aan_acetileno, b.aan_monoxido, b.aan_dioxido, b.aan_oxigenio,"
    "       b.aan_nitrogenio"
    "  from aac a"
    "       left join aan b"
    "         on b.aac_amostra = a.aac_amostra"
    "       join aaa c"
    "         on c.aaa_serie = a.aaa_serie and c.aae_cli = a.aae_cli"
    " where %1%2 and b.aac_amostra is not null");

// Joined on serial and client together, so that an entry is not matched to another client's
// equipment with the same serial.
const QString kHistorySql = QStringLiteral(
    "select c.aaa_serie, h.aas_data, h.aas_hidrogenio, h.aas_metano, h.aas_etano,"
    "       h.aas_etileno, h.aas_acetileno, h.aas_monoxido, h.aas_dioxido, h.aas_oxigenio,"
    "       h.aas_nitrogenio"
    "  from aas h"
    "       join aaa c"
    "         on c.aaa_serie = h.aaa_serie and c.aae_cli = h.aae_cli"
    " where %1%2");

// The fields of a result query's date and gases, found once for all its rows.
struct SampleFields {
    const Field* Date = nullptr;
    // In the order of GasColumns, which sampleAt walks with the same index to know each gas.
    std::array<const Field*, DgaGasCount> Gases{};
};

// The pointers belong to the query and must not be used after it is gone.
SampleFields sampleFieldsOf(const Query& query, const QString& prefix, const QString& dateField) {
    SampleFields fields;
    fields.Date = query.FieldByName(dateField);
    for (std::size_t i = 0; i < GasColumns.size(); ++i) {
        fields.Gases[i] = query.FieldByName(prefix + QLatin1String(GasColumns[i].suffix));
    }
    return fields;
}

// The sample of the query's current row.
DgaSample sampleAt(const SampleFields& fields) {
    DgaSample sample;
    sample.Date = fields.Date->AsDate();
    for (std::size_t i = 0; i < GasColumns.size(); ++i) {
        // A null gas is left unset rather than stored as 0, which would read as a measured
        // absence.
        if (!fields.Gases[i]->IsNull()) {
            sample.Set(GasColumns[i].gas, fields.Gases[i]->AsFloat());
        }
    }
    return sample;
}

// The conditions name alias c, which all three statements give to aaa, and so fit each of them.
const QString kClientCondition = QStringLiteral("c.aae_cli = :client");
const QString kSerialCondition = QStringLiteral("c.aae_cli = :client and c.aaa_serie = :serial");

}  // namespace

void DgaHistory::LoadClient(int clientCode) {
    load(kClientCondition, {},
         [clientCode](Query& query) { query.SetParam(QStringLiteral("client"), clientCode); });
}

void DgaHistory::LoadEquipment(int clientCode, const QString& serial) {
    load(kSerialCondition, {}, [clientCode, &serial](Query& query) {
        query.SetParam(QStringLiteral("client"), clientCode);
        query.SetParam(QStringLiteral("serial"), serial);
    });
}

// Narrows the client's load to the chosen serials. The list must keep the order equipment,
// reports, history, because load picks each condition by statement number.
void DgaHistory::LoadSerials(int clientCode, const SerialFilter& serials) {
    // Each statement finds the serials at the index of its own table.
    const QStringList serialConditions{serials.Condition(QStringLiteral("c.aaa_serie")),
                                       serials.Condition(QStringLiteral("a.aaa_serie")),
                                       serials.Condition(QStringLiteral("h.aaa_serie"))};
    load(kClientCondition, serialConditions, [clientCode, &serials](Query& query) {
        query.SetParam(QStringLiteral("client"), clientCode);
        serials.Bind(query);
    });
}

std::unique_ptr<Query> DgaHistory::open(const QString& sql, const Binder& bind) {
    std::unique_ptr<Query> query = services->NewQuery(0);
    query->SetSQL(sql);
    // Bound after the text is set and before opening. The same binder serves all three statements,
    // so each must contain every parameter it sets.
    bind(*query);
    query->Open();
    return query;
}

void DgaHistory::load(const QString& condition, const QStringList& serialConditions,
                      const Binder& bind) {
    const auto sql = [&](const QString& text, int statement) {
        // value() gives an empty string past the end of the list, so with no serial conditions %2
        // simply disappears.
        return text.arg(condition, serialConditions.value(statement));
    };
    // Replaces the earlier load instead of adding to it, so the history holds only what was last
    // asked for.
    m_equipment.clear();
    const auto equipment = open(sql(kEquipmentSql, 0), bind);
    for (equipment->First(); !equipment->Eof(); equipment->Next()) {
        Equipment& entry =
            m_equipment[equipment->FieldByName(QStringLiteral("AAA_SERIE"))->AsString()];
        const Field* year = equipment->FieldByName(QStringLiteral("AAA_FABRICACAO"));
        // A null year leaves ManufactureYear at its initial value, so an unknown year is not taken
        // for year 0.
        if (!year->IsNull()) {
            entry.ManufactureYear = year->AsInteger();
        }
        entry.Fluid = equipment->FieldByName(QStringLiteral("AAD_DESCRI"))->AsString();
    }
    // Reports first: a history entry of a date already read is the same result again.
    addSamples(*open(sql(kReportSql, 1), bind), QStringLiteral("AAN"),
               QStringLiteral("AAN_DTENSAIO"));
    addSamples(*open(sql(kHistorySql, 2), bind), QStringLiteral("AAS"), QStringLiteral("AAS_DATA"));
    for (Equipment& entry : m_equipment) {
        // Built only after both tables are merged. Samples then takes the series' own list, so
        // that both modes of InputFor draw on the same samples.
        entry.Series = DgaSeries(entry.Samples);
        entry.Samples = entry.Series.Samples();
    }
    m_loaded = true;
}

void DgaHistory::addSamples(Query& query, const QString& prefix, const QString& dateField) {
    // Rebuilt from the samples already held, which is how the second call knows the dates of the
    // first: with a report of 2015-03-10 in place, a history row of that day for the same serial
    // is dropped.
    QHash<QString, QSet<QDate>> datesRead;
    for (const auto& [serial, entry] : m_equipment.asKeyValueRange()) {
        for (const DgaSample& sample : entry.Samples) {
            datesRead[serial].insert(sample.Date);
        }
    }
    const Field* serialField = query.FieldByName(QStringLiteral("AAA_SERIE"));
    const SampleFields fields = sampleFieldsOf(query, prefix, dateField);
    query.ForEachRowQuietly([&] {
        const DgaSample sample = sampleAt(fields);
        // A row without a date has no place in the series and is skipped.
        if (!sample.Date.isValid()) {
            return true;
        }
        const QString serial = serialField->AsString();
        QSet<QDate>& dates = datesRead[serial];
        // The first row read for a date wins, also within one query.
        if (!dates.contains(sample.Date)) {
            dates.insert(sample.Date);
            // The index operator creates an entry for a serial that the equipment statement left
            // out, such as one without a matching fluid; its samples are kept, with no year or
            // fluid read.
            m_equipment[serial].Samples.append(sample);
        }
        return true;
    });
}

// The pointer leads into m_equipment, so it holds only until the next load; null means that the
// serial was not loaded.
const DgaHistory::Equipment* DgaHistory::Find(const QString& serial) const {
    const auto it = m_equipment.constFind(serial);
    return it == m_equipment.cend() ? nullptr : &it.value();
}

DgaInterpreter::Input DgaHistory::InputFor(const Query& result, bool withReasons) const {
    DgaInterpreter::Input input;
    input.WithReasons = withReasons;
    input.Current = SampleOf(result, QStringLiteral("AAN"), QStringLiteral("AAN_DTENSAIO"));
    const Field* criticality = result.FindField(QStringLiteral("AAN_CRITICIDADE"));
    // A query without the column and a row without a value both leave the laboratory's criticality
    // unset, distinct from a code of 0.
    if (criticality != nullptr && !criticality->IsNull()) {
        input.LabCriticality = criticality->AsInteger();
    }
    if (const Equipment* equipment =
            Find(result.FieldByName(QStringLiteral("AAA_SERIE"))->AsString())) {
        // With reasons the whole list is passed, whatever the dates; without them the series picks
        // the samples before the current one.
        input.Earlier =
            withReasons ? equipment->Samples : equipment->Series.EarlierThan(input.Current.Date);
        input.ManufactureYear = equipment->ManufactureYear;
        input.Fluid = equipment->Fluid;
    }
    return input;
}

// Looks every field up by name for a single row; a loop over many rows should find the fields
// once, as addSamples does.
DgaSample DgaHistory::SampleOf(const Query& row, const QString& prefix, const QString& dateField) {
    return sampleAt(sampleFieldsOf(row, prefix, dateField));
}
