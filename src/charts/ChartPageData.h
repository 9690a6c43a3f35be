#pragma once

#include "charts/ChartLimit.h"
#include "charts/ChartPageDef.h"
#include "charts/ChartScale.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Query;

// What one chart draws, read from its dataset and computed without widgets: the test dates in
// ascending order (rows of the same date keep their dataset order), one value per row for each
// series, the resolved series colours, the value scale and the texts of the date labels.
class ChartPageData {
public:
    ChartPageData() = default;
    // Reads the visible rows of `dataSet` (none when it is missing or closed) without moving its
    // current row.
    static ChartPageData Read(const ChartPageDef& page, const Query* dataSet);

    const ChartPageDef& Page() const { return m_page; }
    int PointCount() const { return static_cast<int>(m_dates.size()); }
    const QList<QDateTime>& Dates() const { return m_dates; }
    // Values of series `series` (position in the page's series list), in date order.
    const QList<double>& Values(int series) const { return m_values.at(series); }
    // Values of the series named `name` (empty when there is none).
    QList<double> ValuesOf(const QString& name) const;
    QColor Color(int series) const { return m_colors.at(series); }
    // The dataset row (visible row, 0-based) of each point.
    const QList<int>& SourceRows() const { return m_rows; }

    // A limit to draw across the chart; the value scale then includes it.
    const std::optional<ChartLimit>& Limit() const { return m_limit; }
    void SetLimit(const ChartLimit& limit) { m_limit = limit; }

    // One label per point, "dd/mm/yyyy"; a date that repeats gets " (2)", " (3)"... so that
    // each bar keeps a category of its own.
    QStringList PointLabels() const;
    // Positions of the date labels of a line chart: distinct dates, thinned so that no two are
    // closer than the time span divided by `maxLabels`.
    QList<QDateTime> DateLabelPositions(int maxLabels = 12) const;
    // First and last instant of the date axis: the dates with a margin, never an empty span.
    QDateTime AxisStart() const;
    QDateTime AxisEnd() const;

    ChartScale ValueScale() const;
    // The value in the page's value format, with the decimals it has ("1.234,5", "160").
    QString ValueText(double value) const;
    // The labels of the value axis: the format's grouping, one number of decimals for all.
    QStringList AxisTexts(const ChartScale& scale) const;
    // The hover tip of a point: the series title, then "15/02/2025: 2,500".
    QString PointText(int series, int index) const;
    // The point of `series` nearest to `when`, and among points of that date the one nearest
    // to `value` (-1 without points).
    int NearestPoint(int series, const QDateTime& when, double value) const;

    // The colours an invalid series colour chooses from, in order.
    static const QList<QColor>& AutomaticPalette();
    static QString DateText(const QDateTime& date);

private:
    void resolveColors();
    qint64 axisMargin() const;

    ChartPageDef m_page;
    QList<QDateTime> m_dates;
    QList<QList<double>> m_values;
    QList<QColor> m_colors;
    QList<int> m_rows;
    std::optional<ChartLimit> m_limit;
};
