#pragma once

#include <QList>

// A value axis with round bounds and a round step between its labels.
class ChartScale {
public:
    // Covers [low, high] with at most `maxTicks` intervals; an empty or single-valued range
    // still gets a visible extent. With `fromZero` the axis always includes zero (bars).
    static ChartScale Covering(double low, double high, bool fromZero, int maxTicks = 8);

    double Min() const { return m_min; }
    double Max() const { return m_max; }
    double Step() const { return m_step; }
    // Label positions from Min to Max, both included.
    QList<double> Ticks() const;

private:
    static double roundStep(double rough);

    double m_min = 0;
    double m_max = 1;
    double m_step = 1;
};
