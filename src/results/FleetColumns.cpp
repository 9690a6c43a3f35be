#include "results/FleetColumns.h"

#include "dga/DgaNumber.h"
#include "results/FleetRow.h"

#include <QDate>
#include <QStringList>

#include <algorithm>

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
            return QString();
    }
}

namespace {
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
            return QVariant();
    }
}

QString FleetColumns::Text(const FleetRow& row, int column) {
    const QVariant value = Value(row, column);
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
    if (!row.Oil->Outside.isEmpty()) {
        parts << row.Oil->Outside.join(QStringLiteral(", "));
    }
    return parts.join(QStringLiteral(" · "));
}

QString FleetColumns::TrendText(const FleetRow& row) {
    QStringList values;
    for (double value : row.Trend) {
        values << DgaNumber::Text(value);
    }
    return values.join(QStringLiteral(" → "));
}

QPainterPath FleetColumns::TrendPath(const QList<double>& values, const QRectF& box) {
    QPainterPath path;
    if (values.size() < 2) {
        return path;
    }
    const auto [low, high] = std::minmax_element(values.cbegin(), values.cend());
    const double span = *high - *low > 0 ? *high - *low : 1.0;
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QPointF point(box.left() + box.width() * i / (values.size() - 1),
                            box.bottom() - box.height() * (values.at(i) - *low) / span);
        if (i == 0) {
            path.moveTo(point);
        } else {
            path.lineTo(point);
        }
    }
    return path;
}
