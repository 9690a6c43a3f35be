#pragma once

#include <QString>

class QAbstractAxis;
class QBarSeries;
class QChart;
class ChartPageData;

// Builds the chart of a page from its computed data, with the program's chart look: white, a
// light gradient from the centre, silver grid, value labels in the page's display format
// (Brazilian convention), the legend at the bottom without frame. Needs no window: reports place
// the same chart on paper. The caller owns the returned chart.
//
// A page's limit, when it has one, is a dashed line (object name "LimitLine", titled with the
// limit) with the bars outside it selected in a warning colour.
//
// Each line series, or bar set, carries the series' name as object name and its position in the
// page's series list as the property "seriesIndex".
class ChartBuilder {
public:
    static QChart* Build(const ChartPageData& data, const QString& title);

    static constexpr const char* kSeriesIndex = "seriesIndex";
    // Object name of the dashed line of a chart's limit.
    static constexpr const char* kLimitSeries = "LimitLine";

private:
    static void applyBaseLook(QChart* chart);
    static void addLines(QChart* chart, const ChartPageData& data);
    static void addBars(QChart* chart, const ChartPageData& data);
    static void addLimit(QChart* chart, const ChartPageData& data, QBarSeries* bars,
                         QAbstractAxis* dates);
    static void addValueAxis(QChart* chart, const ChartPageData& data);
};
