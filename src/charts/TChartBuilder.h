#pragma once

#include <QString>

class QChart;
class TChartPageData;

// Builds the chart of a page from its computed data, with the program's chart look: white, a
// light gradient from the centre, silver grid, value labels in the page's display format
// (Brazilian convention), the legend at the bottom without frame. Needs no window: reports place
// the same chart on paper. The caller owns the returned chart.
//
// Each line series, or bar set, carries the series' name as object name and its position in the
// page's series list as the property "seriesIndex".
class TChartBuilder {
public:
    static QChart* Build(const TChartPageData& data, const QString& title);

    static constexpr const char* kSeriesIndex = "seriesIndex";

private:
    static void applyBaseLook(QChart* chart);
    static void addLines(QChart* chart, const TChartPageData& data);
    static void addBars(QChart* chart, const TChartPageData& data);
    static void addValueAxis(QChart* chart, const TChartPageData& data);
};
