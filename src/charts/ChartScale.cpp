#include "charts/ChartScale.h"

#include <cmath>

ChartScale ChartScale::Covering(double low, double high, bool fromZero, int maxTicks) {
    if (low > high) {
        std::swap(low, high);
    }
    if (fromZero) {
        low = std::min(low, 0.0);
        high = std::max(high, 0.0);
    }
    if (low == high) {
        // One value alone: a unit around it (or around its own magnitude) keeps it visible.
        const double margin = low == 0 ? 1.0 : std::abs(low) * 0.5;
        low = fromZero && low >= 0 ? 0.0 : low - margin;
        high = high + margin;
    }
    ChartScale scale;
    scale.m_step = roundStep((high - low) / std::max(1, maxTicks));
    scale.m_min = std::floor(low / scale.m_step) * scale.m_step;
    scale.m_max = std::ceil(high / scale.m_step) * scale.m_step;
    return scale;
}

double ChartScale::roundStep(double rough) {
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    for (double factor : {1.0, 2.0, 2.5, 5.0}) {
        if (rough <= factor * magnitude) {
            return factor * magnitude;
        }
    }
    return 10.0 * magnitude;
}

QList<double> ChartScale::Ticks() const {
    QList<double> ticks;
    const int count = static_cast<int>(std::lround((m_max - m_min) / m_step));
    for (int i = 0; i <= count; ++i) {
        // Computed from the start each time so that no rounding error accumulates.
        const double tick = m_min + i * m_step;
        ticks << (std::abs(tick) < m_step * 1e-9 ? 0.0 : tick);
    }
    return ticks;
}
