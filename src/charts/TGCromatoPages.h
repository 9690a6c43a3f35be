#pragma once

#include "charts/TChartPageDef.h"

#include <QList>

// The six dissolved-gas charts in page order: all nine gases from the chart query (three of
// them scaled), then five comparisons of gases from the result query.
class TGCromatoPages {
public:
    static QList<TChartPageDef> Pages();

private:
    static TChartPageDef allGases();
    static TChartPageDef comparison(const QString& chartName, const QString& caption,
                                    const QList<TChartSeriesDef>& series);
};
