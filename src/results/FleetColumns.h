#pragma once

#include "results/FleetKeyGases.h"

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
        // The first of the key gases' columns: H2, CH4, C2H2, C2H4, C2H6, CO and TDCG, each the
        // latest value and its change since the previous result.
        KeyGas,
        Count = KeyGas + FleetKeyGases::Count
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
    // The series the trend draws: "TDCG: 120 → 135 → 160", "C2H2: 0,5 → 1 → 2".
    static QString TrendText(const FleetRow& row);
    // The lowest and highest values of the trend drawn: "escala: 120 a 160 ppm".
    static QString TrendScaleText(const FleetRow& row);
    // A key gas's cell: "160 (+25)", "160" without a previous value, empty when not measured.
    static QString KeyGasText(const FleetRow& row, int gas);
    // A change with its sign: "+25", "-3,5", "0".
    static QString SignedText(double value);
    static QString DateText(const QDate& date);
    // The trend as a line across the box, lowest value at its bottom; values that are not a
    // number are left out. Empty under two values.
    static QPainterPath TrendPath(const QList<double>& values, const QRectF& box);
};
