#pragma once

#include "charts/ChartPageData.h"
#include "charts/ChartPageDef.h"
#include "platform/ReportElement.h"

// The evolution charts that end the history reports: their series as data, read when the summary
// prints, and the drawing of that data into the report's chart box.
class HistoryReportChart {
public:
    // The line chart of the chromatography history, from the manager's chart query gCromato.
    static ChartPageDef CromatoPage();
    // The bar chart of the physico-chemical history, from the result query Fisico.
    static ChartPageDef FisicoPage();

    // Draws the chart of `data` (no title, legend at the bottom) into the box it is given.
    static ReportChartPainter PainterFor(const ChartPageData& data);
};
