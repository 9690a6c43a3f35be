#pragma once

#include "charts/TChartPageDef.h"

#include <QList>

// The seven physico-chemical bar charts in page order: six values together, then each alone.
class TGFisicoPages {
public:
    static QList<TChartPageDef> Pages();

private:
    static TChartPageDef barPage(const QString& chartName, const QString& caption,
                                 const QList<TChartSeriesDef>& series);
};
