#include "charts/ChartBuilder.h"

#include "charts/ChartPageData.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QImage>
#include <QLegend>
#include <QLineSeries>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

const QColor kSilver(192, 192, 192);
const QColor kWarning(220, 20, 60);  // bars outside their limit
const QColor kLimitLine(160, 0, 0);
constexpr int kLineWidth = 2;
constexpr int kRotateLabelsFrom = 12;  // more date labels than this are written upwards
// Up to this many bars each has its date below it; more bars share about kMaxBarLabels labels,
// on evenly spaced bars. (A category axis compares each new category with all earlier ones and
// draws a label item for each: thousands of them cost seconds and can no longer be read.)
constexpr int kMaxBarLabels = 100;

// The date axis of the bars: each bar's label, or evenly spaced ones on many bars.
QAbstractAxis* barDateAxis(const ChartPageData& data) {
    const QStringList labels = data.PointLabels();
    if (labels.size() <= kMaxBarLabels) {
        auto* categories = new QBarCategoryAxis;
        categories->append(labels);
        return categories;
    }
    auto* positions = new QCategoryAxis;
    positions->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    positions->setStartValue(-0.5);
    const int step = (labels.size() + kMaxBarLabels - 1) / kMaxBarLabels;
    for (int bar = 0; bar < labels.size(); bar += step) {
        positions->append(labels.at(bar), bar);
    }
    // Each bar spans one unit around its index, as on a category axis.
    positions->setRange(-0.5, labels.size() - 0.5);
    return positions;
}

// The mark of a point: a filled shape without outline, 2 x half-size + 1 pixels wide.
QImage pointerImage(PointerStyle style, int halfSize, const QColor& color) {
    const int side = 2 * halfSize + 1;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    QPainterPath path;
    switch (style) {
        case PointerStyle::Rectangle:
            path.addRect(0, 0, side, side);
            break;
        case PointerStyle::Triangle:
            path.moveTo(side / 2.0, 0);
            path.lineTo(side, side);
            path.lineTo(0, side);
            path.closeSubpath();
            break;
        case PointerStyle::Diamond:
            path.moveTo(side / 2.0, 0);
            path.lineTo(side, side / 2.0);
            path.lineTo(side / 2.0, side);
            path.lineTo(0, side / 2.0);
            path.closeSubpath();
            break;
        case PointerStyle::None:
            break;
    }
    painter.drawPath(path);
    return image;
}

double axisValue(const QDateTime& date) {
    return static_cast<double>(date.toMSecsSinceEpoch());
}

}  // namespace

QChart* ChartBuilder::Build(const ChartPageData& data, const QString& title) {
    auto* chart = new QChart;
    chart->setObjectName(data.Page().chartName);
    chart->setTitle(title);
    applyBaseLook(chart);
    if (data.Page().kind == ChartKind::Bar) {
        addBars(chart, data);
    } else {
        addLines(chart, data);
    }
    addValueAxis(chart, data);
    return chart;
}

void ChartBuilder::applyBaseLook(QChart* chart) {
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setDropShadowEnabled(false);
    chart->setBackgroundRoundness(0);
    QRadialGradient gradient(0.5, 0.5, 0.75);
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0, QColor(248, 248, 248));
    gradient.setColorAt(1, Qt::white);
    chart->setBackgroundBrush(gradient);
    chart->setBackgroundPen(Qt::NoPen);
    chart->setPlotAreaBackgroundVisible(false);
    QFont titleFont = chart->titleFont();
    titleFont.setBold(true);
    chart->setTitleFont(titleFont);

    QLegend* legend = chart->legend();
    legend->setVisible(true);
    legend->setAlignment(Qt::AlignBottom);
    legend->setBackgroundVisible(false);
    legend->setBorderColor(Qt::transparent);
}

void ChartBuilder::addLines(QChart* chart, const ChartPageData& data) {
    const ChartPageDef& page = data.Page();
    for (int index = 0; index < page.series.size(); ++index) {
        const ChartSeriesDef& def = page.series[index];
        auto* series = new QLineSeries;
        series->setObjectName(def.name);
        series->setProperty(kSeriesIndex, index);
        series->setName(def.title);
        const QColor color = data.Color(index);
        QPen pen(color, kLineWidth, def.lineStyle);
        series->setPen(pen);
        if (def.pointer != PointerStyle::None) {
            const QImage mark = pointerImage(def.pointer, def.pointerSize, color);
            series->setLightMarker(mark);
            series->setMarkerSize(mark.width());
        }
        series->setPointLabelsVisible(false);
        QList<QPointF> points;
        points.reserve(data.PointCount());
        const QList<double>& values = data.Values(index);
        for (int point = 0; point < data.PointCount(); ++point) {
            points << QPointF(axisValue(data.Dates()[point]), values[point]);
        }
        series->replace(points);
        chart->addSeries(series);
    }

    auto* dates = new QCategoryAxis;
    dates->setObjectName(QStringLiteral("DateAxis"));
    dates->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    dates->setStartValue(axisValue(data.AxisStart()));
    for (const QDateTime& date : data.DateLabelPositions()) {
        dates->append(ChartPageData::DateText(date), axisValue(date));
    }
    dates->setRange(axisValue(data.AxisStart()), axisValue(data.AxisEnd()));
    dates->setGridLineVisible(false);
    chart->addAxis(dates, Qt::AlignBottom);
    for (QAbstractSeries* series : chart->series()) {
        series->attachAxis(dates);
    }
}

void ChartBuilder::addBars(QChart* chart, const ChartPageData& data) {
    const ChartPageDef& page = data.Page();
    auto* bars = new QBarSeries;
    bars->setObjectName(page.chartName + QStringLiteral("Bars"));
    bars->setLabelsVisible(false);
    for (int index = 0; index < page.series.size(); ++index) {
        const ChartSeriesDef& def = page.series[index];
        auto* set = new QBarSet(def.title);
        set->setObjectName(def.name);
        set->setProperty(kSeriesIndex, index);
        const QColor color = data.Color(index);
        set->setColor(color);
        // Flat bars with a darker edge stay distinct where light colours meet.
        set->setBorderColor(color.darker(140));
        set->append(data.Values(index));
        bars->append(set);
    }
    chart->addSeries(bars);

    QAbstractAxis* dates = barDateAxis(data);
    dates->setObjectName(QStringLiteral("DateAxis"));
    if (data.PointCount() > kRotateLabelsFrom) {
        dates->setLabelsAngle(-90);
    }
    dates->setGridLineVisible(false);
    chart->addAxis(dates, Qt::AlignBottom);
    bars->attachAxis(dates);
    if (data.Limit()) {
        addLimit(chart, data, bars, dates);
    }
}

void ChartBuilder::addLimit(QChart* chart, const ChartPageData& data, QBarSeries* bars,
                            QAbstractAxis* dates) {
    const ChartLimit& limit = *data.Limit();
    for (QBarSet* set : bars->barSets()) {
        set->setSelectedColor(kWarning);
        for (int index = 0; index < limit.outside.size() && index < set->count(); ++index) {
            if (limit.outside[index]) {
                set->selectBar(index);
            }
        }
    }
    auto* line = new QLineSeries;
    line->setObjectName(kLimitSeries);
    line->setName(limit.title);
    line->setPen(QPen(kLimitLine, kLineWidth, Qt::DashLine));
    if (data.PointCount() > 0) {
        // Across the whole width of the bars (each category spans one unit around its index).
        line->append(-0.5, limit.value);
        line->append(data.PointCount() - 0.5, limit.value);
    }
    chart->addSeries(line);
    line->attachAxis(dates);
}

void ChartBuilder::addValueAxis(QChart* chart, const ChartPageData& data) {
    const ChartPageDef& page = data.Page();
    const ChartScale scale = data.ValueScale();
    // Labels written by the program's display format, at round values.
    auto* values = new QCategoryAxis;
    values->setObjectName(QStringLiteral("ValueAxis"));
    values->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    values->setStartValue(scale.Min());
    const QList<double> ticks = scale.Ticks();
    const QStringList labels = data.AxisTexts(scale);
    for (qsizetype i = 0; i < ticks.size(); ++i) {
        values->append(labels.at(i), ticks.at(i));
    }
    values->setRange(scale.Min(), scale.Max());
    values->setTitleText(page.leftAxisTitle);
    if (page.silverGrid) {
        values->setGridLineColor(kSilver);
        values->setLinePenColor(kSilver);
    }
    chart->addAxis(values, Qt::AlignLeft);
    for (QAbstractSeries* series : chart->series()) {
        series->attachAxis(values);
    }
}
