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
    enum Column {
        Condition,
        Serial,
        Tag,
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
        NextDue,
        Situation,
        Count
    };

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
