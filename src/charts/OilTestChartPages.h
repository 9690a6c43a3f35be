#pragma once

#include "charts/ChartPageDef.h"

#include <QList>

// The seven physico-chemical bar charts in page order: six values together, then each alone.
class OilTestChartPages {
public:
    static QList<ChartPageDef> Pages();

private:
    static ChartPageDef barPage(const QString& chartName, const QString& caption,
                                const QList<ChartSeriesDef>& series);
};
