/*
 * Reads the limits of a category into a hash by parameter name and compares the values of a result
 * with them. Load builds the statement, runs it and has FromQuery copy the rows, so the object
 * needs no query afterwards. Each check goes through the fixed table, which links a property to
 * its parameter name, its result column and the direction of its limit. The dielectric strength is
 * the one property whose column depends on the row, and CheckRow settles that before it reads the
 * value.
 */
#include "results/OilTestLimits.h"

#include "platform/DisplayFormat.h"
#include "platform/Field.h"
#include "platform/Query.h"

#include <QStringList>

namespace {
// A column the query lacks gives an invalid variant, which numberOf turns into "no value", so a
// query without one of the columns can still be checked.
QVariant valueOf(const Query& query, const QString& field, int row) {
    const Field* column = query.FindField(field);
    if (column == nullptr) {
        return QVariant();
    }
    // The current row is also the row being calculated, before the rows are listed.
    return row < 0 ? query.valueAt(column->Index()) : query.ValueAt(row, column->Index());
}

// Keeps "no value" apart from 0: null, invalid and non-numeric text give nothing, while a stored 0
// stays a number and can break a minimum.
std::optional<double> numberOf(const QVariant& value) {
    if (!value.isValid() || value.isNull()) {
        return std::nullopt;
    }
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}
}  // namespace

const QList<OilTestLimitEntry>& OilTestLimits::Table() {
    // The entries must stand in the order of OilTestProperty, because Entry uses the enum's number
    // as the index: WaterContent = 4 has to be the fifth entry. A new property needs its place in
    // both, and a case in Title.
    static const QList<OilTestLimitEntry> table{
        {OilTestProperty::DielectricStrength, true, QStringLiteral("mín"),
         QStringLiteral("RIGIDEZ DIELETRICA"), QStringLiteral("0"), QStringLiteral("AAO_RIGIDEZ1")},
        {OilTestProperty::InterfacialTension, true, QStringLiteral("mín"),
         QStringLiteral("TENSAO INTERFACIAL"), QStringLiteral("0"),
         QStringLiteral("AAO_TENSAOINTERFACIAL")},
        {OilTestProperty::PowerFactor, false, QStringLiteral("máx"),
         QStringLiteral("FATOR DE POTENCIA"), QStringLiteral("0.0"),
         QStringLiteral("AAO_FATORPOTENCIA")},
        {OilTestProperty::Neutralisation, false, QStringLiteral("máx"), QStringLiteral("ACIDEZ"),
         QStringLiteral("0.#0"), QStringLiteral("AAO_ACIDEZ")},
        {OilTestProperty::WaterContent, false, QStringLiteral("máx"),
         QStringLiteral("TEOR DE AGUA"), QStringLiteral("0"), QStringLiteral("AAO_TEORAGUA")},
        {OilTestProperty::PcbContent, false, QStringLiteral("máx"), QStringLiteral("TEOR DE PCB"),
         QStringLiteral("0"), QStringLiteral("AAO_TEORPCB")},
    };
    return table;
}

const OilTestLimitEntry& OilTestLimits::Entry(OilTestProperty property) {
    return Table().at(static_cast<int>(property));
}

QString OilTestLimits::SqlFor(const QString& category) {
    QString quoted = category;
    // A quote inside the category is doubled so that it does not end the SQL string: A'B is sent
    // as 'A''B'.
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QStringLiteral("Select aah_ensaio, aah_parametro from aah where aal_cat = '%1'")
        .arg(quoted);
}

OilTestLimits::OilTestLimits(QHash<QString, double> parameters)
    : m_parameters(std::move(parameters)) {}

OilTestLimits OilTestLimits::FromQuery(Query& valores) {
    QHash<QString, double> parameters;
    // A closed query or one without the two columns counts as a category without limits, so the
    // checks then mark nothing.
    if (!valores.Active()) {
        return OilTestLimits();
    }
    const Field* name = valores.FindField(QStringLiteral("AAH_ENSAIO"));
    const Field* value = valores.FindField(QStringLiteral("AAH_PARAMETRO"));
    if (name == nullptr || value == nullptr) {
        return OilTestLimits();
    }
    for (int row = 0; row < valores.RecordCount(); ++row) {
        const QVariant number = valores.ValueAt(row, value->Index());
        // A null parameter is passed over before the name is recorded, so a later row of the same
        // name that has a number still counts.
        if (!number.isNull()) {
            // The first row of a name wins, as a look-up from the top would find it.
            const QString key = valores.ValueAt(row, name->Index()).toString();
            if (!parameters.contains(key)) {
                parameters.insert(key, number.toDouble());
            }
        }
    }
    return OilTestLimits(std::move(parameters));
}

OilTestLimits OilTestLimits::Load(DatabaseConnection* connection, const QString& category) {
    Query valores(connection);
    valores.SetSQL(SqlFor(category));
    valores.Open();
    // The values are copied into the hash here, so the query can be closed before the limits are
    // returned.
    OilTestLimits limits = FromQuery(valores);
    valores.Close();
    return limits;
}

std::optional<double> OilTestLimits::Limit(OilTestProperty property) const {
    // The hash compares names exactly, so a row stored as "Acidez" gives no limit for "ACIDEZ".
    const auto found = m_parameters.constFind(Entry(property).parameter);
    if (found == m_parameters.constEnd()) {
        return std::nullopt;
    }
    return *found;
}

QString OilTestLimits::LimitText(OilTestProperty property) const {
    const std::optional<double> limit = Limit(property);
    if (!limit) {
        return QString();
    }
    const OilTestLimitEntry& entry = Entry(property);
    return entry.prefix + QLatin1Char(' ') + DisplayFormat::FormatFloat(entry.format, *limit);
}

OilTestCheck OilTestLimits::Check(OilTestProperty property,
                                  const std::optional<double>& value) const {
    OilTestCheck check;
    check.property = property;
    check.value = value;
    check.limit = Limit(property);
    check.limitText = LimitText(property);
    // A missing value or limit leaves outside at false. Both comparisons are strict: with "máx 35"
    // a value of 35 is inside and 36 outside, with "mín 30" a value of 30 is inside and 29
    // outside.
    if (value && check.limit) {
        check.outside = Entry(property).minimum ? *value < *check.limit : *value > *check.limit;
    }
    return check;
}

bool OilTestLimits::UsesIec60156(const QVariant& rigidez1) {
    const std::optional<double> value = numberOf(rigidez1);
    // A value that is not a number counts like a missing one. The method text and the column both
    // come from this test, so they cannot name different measurements.
    return !value || *value == 0.0;
}

QString OilTestLimits::DielectricMethod(const QVariant& rigidez1) {
    return UsesIec60156(rigidez1) ? QStringLiteral(" NBR IEC 60156") : QStringLiteral(" NBR-6869");
}

QString OilTestLimits::DielectricField(const QVariant& rigidez1) {
    return UsesIec60156(rigidez1) ? QStringLiteral("AAO_RIGIDEZ2") : QStringLiteral("AAO_RIGIDEZ1");
}

QList<OilTestCheck> OilTestLimits::CheckRow(const Query& fisico, int row) const {
    QList<OilTestCheck> checks;
    for (const OilTestLimitEntry& entry : Table()) {
        QString field = entry.field;
        // Only the column changes, the limit stays the same: with AAO_RIGIDEZ1 = 0 and
        // AAO_RIGIDEZ2 = 45, the 45 is checked against the "RIGIDEZ DIELETRICA" limit.
        if (entry.property == OilTestProperty::DielectricStrength) {
            field = DielectricField(valueOf(fisico, QStringLiteral("AAO_RIGIDEZ1"), row));
        }
        // A check is added even without a value or a limit, so the list has one item per table
        // entry, in table order.
        checks << Check(entry.property, numberOf(valueOf(fisico, field, row)));
    }
    return checks;
}

QString OilTestLimits::Title(OilTestProperty property) {
    switch (property) {
        case OilTestProperty::DielectricStrength:
            return QStringLiteral("Rigidez Dielétrica");
        case OilTestProperty::InterfacialTension:
            return QStringLiteral("Tensão Interfacial");
        case OilTestProperty::PowerFactor:
            return QStringLiteral("Fator de Potência");
        case OilTestProperty::Neutralisation:
            return QStringLiteral("Índice de Neutralização");
        case OilTestProperty::WaterContent:
            return QStringLiteral("Teor de Água");
        case OilTestProperty::PcbContent:
            return QStringLiteral("Teor de PCB");
    }
    return QString();
}

QStringList OilTestLimits::OutsideTexts(const QList<OilTestCheck>& checks) {
    QStringList texts;
    for (const OilTestCheck& check : checks) {
        // Check sets outside only when there is a limit, so the brackets hold a limit text for the
        // checks it made.
        if (check.outside) {
            texts << Title(check.property) + QStringLiteral(" (") + check.limitText +
                         QStringLiteral(")");
        }
    }
    return texts;
}
