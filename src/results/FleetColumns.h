#pragma once

#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QVariant>

struct FleetRow;

// The columns of the fleet list, the same in the window, the spreadsheet and the printed summary.
class FleetColumns {
public:
    // What to act on first (after the equipment's serial and tag, which stay in view), the
    // detail after.
    enum Column {
        Serial,
        Tag,
        Condition,
        Reason,
        NextDue,
        Situation,
        SubStation,
        Equipment,
        Manufacturer,
        ManufactureYear,
        LastGas,
        GasCriticality,
        Ieee,
        Duval,
        MaxRate,
        Trend,
        LastOil,
        NextGasDue,
        NextOilDue,
        Count
    };
    // The columns that identify the equipment: kept in view when the rest scrolls.
    static constexpr int Frozen = 2;

    // The heading; the tag's is the client's own caption.
    static QString Title(int column, const QString& tagCaption);
    // The cell's value: dates as dates, the year as a number, the rest as text.
    static QVariant Value(const FleetRow& row, int column);
    // The cell as the window shows it.
    static QString Text(const FleetRow& row, int column);

    // "12/03/2026 · Prog. Reg. · Teor de Água (máx 35)".
    static QString LastOilText(const FleetRow& row);
    // The total combustible gas of the latest results: "120 → 135 → 160".
    static QString TrendText(const FleetRow& row);
    static QString DateText(const QDate& date);
    // The trend as a line across the box, lowest value at its bottom; empty under two values.
    static QPainterPath TrendPath(const QList<double>& values, const QRectF& box);
};
