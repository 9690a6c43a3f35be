#pragma once

#include "results/FleetCondition.h"
#include "results/FleetKeyGases.h"

#include <QDate>
#include <QList>
#include <QString>

#include <algorithm>
#include <array>
#include <optional>

// One equipment of the fleet view: what it is, its latest results of each kind with the
// program's reading, and what the condition rules make of them.
struct FleetRow {
    QString Serial;
    QString Tag;
    QString SubStation;
    QString Equipment;
    QString Manufacturer;
    std::optional<int> ManufactureYear;
    QString Category;

    std::optional<FleetGasResult> Gases;
    bool Disagreement = false;  // the laboratory and the IEEE reading disagree
    QString Duval1;             // Triangle 1 zone shown: mineral oil above typical values only
    QString Duval;              // the fluid's triangle as the grids show it ("T2", "—")
    QString FluidFamily;        // "éster natural", "silicone"...; empty for mineral oil
    QString MaxRate;            // "C2H2 +3,2 ppm/ano (limite 0,5)"; empty when no gas rises
    QString MaxRateBasis;       // the rate's window and samples, for its tool tip
    QList<double> Trend;  // total dissolved combustible gas of the latest results, oldest first
    QList<QDate> TrendDates;
    // The gas that set an IEEE status of 2 or 3, and its values over the trend's results (not a
    // number where it was not measured).
    std::optional<DgaGas> IeeeGas;
    QList<double> IeeeGasTrend;
    // The latest chromatography's key gases and those of the result before it.
    std::optional<FleetKeyGases> KeyGases;
    std::optional<FleetKeyGases> PreviousKeyGases;

    std::optional<FleetOilResult> Oil;

    FleetAssessment Assessment;

    // "2", or "2 ⚠" where the laboratory disagrees; empty without a reading.
    QString IeeeText() const;
    QString GasCriticalityText() const;
    // The "Duval" cell: the zone, with the fluid's family when it is not mineral oil
    // ("D1 (éster natural)", "silicone").
    QString DuvalText() const;
    QString OilCriticalityText() const;

    // Whether a gas decided the condition: the IEEE signal is among the deciding ones.
    bool GasDecides() const;
    // The series the trend cell draws: that gas's when a gas decided the condition, TDCG
    // otherwise; and its name.
    const QList<double>& ShownTrend() const;
    QString ShownTrendName() const;
    // The change of a key gas since the previous result; not a number without both values.
    double KeyGasChange(int gas) const;
};

// How many rows of a list stand in each condition and how many are overdue: the fleet window's
// tiles, the printed summary's and the alert mail's counts.
struct FleetCounts {
    std::array<int, 5> ByCondition{};  // index 0 Sem resultados, 1 Normal to 4 Crítico
    int Overdue = 0;
    int DueSoon = 0;  // within FleetCondition::DueSoonDays, not overdue

    template <typename Rows>
    static FleetCounts Of(const Rows& rows) {
        FleetCounts counts;
        for (const FleetRow& row : rows) {
            ++counts.ByCondition[std::clamp(row.Assessment.Condition, 0, 4)];
            counts.Overdue += row.Assessment.Overdue() ? 1 : 0;
            counts.DueSoon += row.Assessment.DueSoon() ? 1 : 0;
        }
        return counts;
    }
};
