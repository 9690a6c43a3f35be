#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

class DatabaseConnection;
class Query;

// The six limited properties of a physico-chemical result, numbered as the rows of the printed
// form's limit table.
enum class OilTestProperty {
    DielectricStrength = 0,  // the value the form prints: NBR-6869, or NBR IEC 60156 when that is 0
    InterfacialTension = 1,
    PowerFactor = 2,
    Neutralisation = 3,
    WaterContent = 4,
    PcbContent = 5,
};

// One row of the limit table: a minimum or a maximum, the parameter name looked up in `aah`
// (exactly, letter case included) and the number format of the printed limit.
struct OilTestLimitEntry {
    OilTestProperty property;
    bool minimum;
    QString prefix;     // "mín" or "máx"
    QString parameter;  // aah_ensaio
    QString format;     // number format of the limit
    QString field;      // the result column (the dielectric strength has two, see below)
};

// A property of one result against its category's limit.
struct OilTestCheck {
    OilTestProperty property = OilTestProperty::DielectricStrength;
    std::optional<double> value;  // empty when the result has no value
    std::optional<double> limit;  // empty when the category has no limit row
    QString limitText;            // "mín 30", "máx 0,20"; empty without a limit
    bool outside = false;         // only with both a value and a limit; on the limit is inside
};

// The limits of one equipment category (`aah` rows), without widgets: the printed
// physico-chemical form, the result grid, the detail window and the charts all ask here, so they
// can never disagree. No limit row means no limit and no mark, never a guessed one.
class OilTestLimits {
public:
    static const QList<OilTestLimitEntry>& Table();
    static const OilTestLimitEntry& Entry(OilTestProperty property);

    // The text of the parameter query of a category (the category quoted as an SQL string).
    static QString SqlFor(const QString& category);

    // No limits at all.
    OilTestLimits() = default;
    // From parameter name -> value, as stored in `aah_ensaio` / `aah_parametro`.
    explicit OilTestLimits(QHash<QString, double> parameters);
    // From an open parameter query (columns AAH_ENSAIO, AAH_PARAMETRO); its row is not moved
    // for good (it is put back).
    static OilTestLimits FromQuery(Query& valores);
    // Reads the category's rows from the local database.
    static OilTestLimits Load(DatabaseConnection* connection, const QString& category);

    std::optional<double> Limit(OilTestProperty property) const;
    // "mín 30", "máx 0,20"; empty when the category has no row for it.
    QString LimitText(OilTestProperty property) const;
    OilTestCheck Check(OilTestProperty property, const std::optional<double>& value) const;

    // The dielectric strength rule: the NBR-6869 value unless it is 0 or missing, then the
    // NBR IEC 60156 value; and the method the form prints for it.
    static bool UsesIec60156(const QVariant& rigidez1);
    static QString DielectricMethod(const QVariant& rigidez1);  // " NBR-6869" / " NBR IEC 60156"
    static QString DielectricField(const QVariant& rigidez1);   // AAO_RIGIDEZ1 / AAO_RIGIDEZ2

    // The six checks of a row of a physico-chemical query (Fisico, xlsFisico): `row` is the
    // visible row (0-based), -1 the current one (in OnCalcFields: the row being calculated).
    QList<OilTestCheck> CheckRow(const Query& fisico, int row = -1) const;
    // The titles of the properties outside their limits, e.g. "Teor de Água (máx 35)".
    static QStringList OutsideTexts(const QList<OilTestCheck>& checks);
    // A short human title of a property ("Rigidez Dielétrica", "Teor de Água", ...).
    static QString Title(OilTestProperty property);

private:
    QHash<QString, double> m_parameters;
};
