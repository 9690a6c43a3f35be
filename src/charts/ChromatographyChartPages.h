#pragma once

#include "charts/ChartPageDef.h"

#include <QList>

// The six dissolved-gas charts in page order: all nine gases from the chart query (three of
// them scaled), then five comparisons of gases from the result query.
class ChromatographyChartPages {
public:
    static QList<ChartPageDef> Pages();

private:
    static ChartPageDef allGases();
    static ChartPageDef comparison(const QString& chartName, const QString& caption,
                                   const QList<ChartSeriesDef>& series);
};
