/*
 * Turns one FleetRow into the headings, values, texts and trend line of the fleet list, addressed
 * by column number. Title and Value are parallel switches over the same Column numbers and Text is
 * Value put into display form, so a new column needs a case in both switches. The key gases have
 * no cases of their own: the default branches take column - KeyGas as the gas index. Missing
 * dates, years and gases come out as null variants or empty strings, and nothing here keeps state
 * between calls.
 */
#include "results/FleetColumns.h"

#include "dga/DgaNumber.h"
#include "results/FleetRow.h"

#include <QDate>
#include <QStringList>

#include <algorithm>
#include <cmath>

QString FleetColumns::Title(int column, const QString& tagCaption) {
    switch (column) {
        case Condition:
            return QStringLiteral("Condição");
        case Serial:
            return QStringLiteral("Série");
        case Tag:
            return tagCaption;
        case SubStation:
            return QStringLiteral("Subestação");
        case Equipment:
            return QStringLiteral("Equipamento");
        case Manufacturer:
            return QStringLiteral("Fabricante");
        case ManufactureYear:
            return QStringLiteral("Fabricação");
        case LastGas:
            return QStringLiteral("Última cromatografia");
        case GasCriticality:
            return QStringLiteral("Criticidade");
        case Ieee:
            return QStringLiteral("IEEE");
        case Duval:
            return QStringLiteral("Duval");
        case MaxRate:
            return QStringLiteral("Maior taxa");
        case Trend:
            return QStringLiteral("Tendência");
        case LastOil:
            return QStringLiteral("Último físico-químico");
        case NextDue:
            return QStringLiteral("Próxima coleta");
        case Situation:
            return QStringLiteral("Situação");
        case Reason:
            return QStringLiteral("Motivo");
        case NextGasDue:
            return QStringLiteral("Próxima cromatografia");
        case NextOilDue:
            return QStringLiteral("Próximo físico-químico");
        default:
            // KeyGas itself is gas 0 and KeyGas + 2 is gas 2. The bounds keep an index outside the
            // gases from reaching FleetKeyGases::Name; a number outside the enum gets an empty
            // heading.
            return column >= KeyGas && column < Count
                       ? FleetKeyGases::Name(column - KeyGas) + QStringLiteral(" (Δ)")
                       : QString();
    }
}

namespace {
// An invalid date becomes a null variant, so a kind of result the equipment does not have yields
// no value at all instead of a QDate holding no date.
QVariant dateValue(const QDate& date) {
    return date.isValid() ? QVariant(date) : QVariant();
}
}  // namespace

QVariant FleetColumns::Value(const FleetRow& row, int column) {
    switch (column) {
        case Condition:
            return FleetCondition::Name(row.Assessment.Condition);
        case Serial:
            return row.Serial;
        case Tag:
            return row.Tag;
        case SubStation:
            return row.SubStation;
        case Equipment:
            return row.Equipment;
        case Manufacturer:
            return row.Manufacturer;
        case ManufactureYear:
            return row.ManufactureYear ? QVariant(*row.ManufactureYear) : QVariant();
        case LastGas:
            return row.Gases ? QVariant(row.Gases->Sampling) : QVariant();
        case GasCriticality:
            return row.GasCriticalityText();
        case Ieee:
            return row.IeeeText();
        case Duval:
            return row.DuvalText();
        case MaxRate:
            return row.MaxRate;
        case Trend:
            return TrendText(row);
        case LastOil:
            return LastOilText(row);
        case NextDue:
            // No dateValue here: FleetCondition::Assess falls back to the day of the list when no
            // result is dated.
            return row.Assessment.NextDue;
        case Situation:
            return row.Assessment.SituationText();
        case Reason:
            return row.Assessment.ReasonText();
        case NextGasDue:
            return dateValue(row.Assessment.NextGasDue);
        case NextOilDue:
            return dateValue(row.Assessment.NextOilDue);
        default:
            return column >= KeyGas && column < Count ? QVariant(KeyGasText(row, column - KeyGas))
                                                      : QVariant();
    }
}

QString FleetColumns::Text(const FleetRow& row, int column) {
    const QVariant value = Value(row, column);
    // Dates are picked out by the variant's type before toString, which would give them in ISO
    // form, 2026-03-12 instead of 12/03/2026.
    if (value.typeId() == QMetaType::QDate) {
        return DateText(value.toDate());
    }
    return value.toString();
}

QString FleetColumns::DateText(const QDate& date) {
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString FleetColumns::LastOilText(const FleetRow& row) {
    if (!row.Oil) {
        return QString();
    }
    QStringList parts{DateText(row.Oil->Sampling), row.OilCriticalityText()};
    // Outside is added only when it has entries; an empty part would leave a separator dangling at
    // the end of the joined text.
    if (!row.Oil->Outside.isEmpty()) {
        parts << row.Oil->Outside.join(QStringLiteral(", "));
    }
    return parts.join(QStringLiteral(" · "));
}

QString FleetColumns::TrendText(const FleetRow& row) {
    QStringList values;
    for (double value : row.ShownTrend()) {
        // A gap keeps its place as a dash: 120, NaN, 160 reads "120 → — → 160".
        values << (std::isnan(value) ? QStringLiteral("—") : DgaNumber::Text(value));
    }
    return values.isEmpty()
               ? QString()
               : row.ShownTrendName() + QStringLiteral(": ") + values.join(QStringLiteral(" → "));
}

namespace {
// Drops the NaN entries and keeps the order. The minimum and maximum must be taken from this list,
// because NaN compares false with everything and would upset std::minmax_element.
QList<double> measured(const QList<double>& values) {
    QList<double> numbers;
    for (double value : values) {
        if (!std::isnan(value)) {
            numbers << value;
        }
    }
    return numbers;
}
}  // namespace

// A trend of 135, 120, 160 gives "escala: 120 (base) a 160 ppm (topo)". The bounds are found as in
// TrendPath, so they label the bottom and top of the line drawn from the same values.
QString FleetColumns::TrendScaleText(const FleetRow& row) {
    const QList<double> values = measured(row.ShownTrend());
    if (values.isEmpty()) {
        return QString();
    }
    const auto [low, high] = std::minmax_element(values.cbegin(), values.cend());
    return QStringLiteral("escala: %1 (base) a %2 ppm (topo)")
        .arg(DgaNumber::Text(*low), DgaNumber::Text(*high));
}

QString FleetColumns::SignedText(double value) {
    const QString number = DgaNumber::Text(value);
    return value > 0.0 ? QStringLiteral("+") + number : number;
}

QString FleetColumns::KeyGasText(const FleetRow& row, int gas) {
    // Has must come before Values.at below: it rules out a gas without a value, and the first test
    // a row without key gases.
    if (!row.KeyGases || !row.KeyGases->Has(gas)) {
        return QString();
    }
    const QString value = DgaNumber::Text(row.KeyGases->Values.at(gas));
    const double change = row.KeyGasChange(gas);
    // A NaN change means there is nothing to compare with, so the value stands alone, and
    // SignedText is not given a NaN.
    return std::isnan(change) ? value : QStringLiteral("%1 (%2)").arg(value, SignedText(change));
}

QPainterPath FleetColumns::TrendPath(const QList<double>& values, const QRectF& box) {
    QPainterPath path;
    const QList<double> numbers = measured(values);
    if (numbers.size() < 2) {
        return path;
    }
    const auto [low, high] = std::minmax_element(numbers.cbegin(), numbers.cend());
    // A flat series would divide by zero; with a span of 1 its points all lie on the bottom edge.
    const double span = *high - *low > 0 ? *high - *low : 1.0;
    bool first = true;
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (std::isnan(values.at(i))) {
            continue;
        }
        // The x position uses the index in the full list, so a gap keeps its width while the line
        // runs straight across it. With 120, NaN, 160 the points are at the bottom left and, for i
        // = 2 of 2, the top right. The division is sound because two measured values mean
        // values.size() is at least 2.
        const QPointF point(box.left() + box.width() * i / (values.size() - 1),
                            box.bottom() - box.height() * (values.at(i) - *low) / span);
        if (first) {
            path.moveTo(point);
            first = false;
        } else {
            path.lineTo(point);
        }
    }
    return path;
}
