#pragma once

#include "charts/ChartLimit.h"

#include <QString>

#include <optional>

class ChartPageData;
class OilTestLimits;
class Query;

// The limit of a physico-chemical chart of one property, from its category's limit table (the
// one the printed form uses): the line's value and title ("mín 30 kV") and the bars that fail
// it. The dielectric strength is judged as the form prints it: a bar of the NBR-6869 chart only
// where that value is the one printed, a bar of the NBR IEC-60156 chart only where the NBR-6869
// value is 0 or missing.
class OilTestChartLimit {
public:
    // Nothing for a chart of several series, a property without a limit, or a category without
    // its limit row.
    static std::optional<ChartLimit> For(const ChartPageData& data, const OilTestLimits& limits,
                                         const Query& fisico);

    // The unit of a result column's values ("kV"), empty when the column has no limit.
    static QString UnitOf(const QString& column);
};
