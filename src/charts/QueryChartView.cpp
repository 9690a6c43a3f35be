#include "charts/QueryChartView.h"

#include "charts/ChartBuilder.h"

#include <QBarSeries>
#include <QBarSet>
#include <QHelpEvent>
#include <QLineSeries>
#include <QToolTip>

#include <cmath>

namespace {
constexpr double kPointReach = 8.0;  // pixels around a point that still show its tip
}  // namespace

QueryChartView::QueryChartView(const ChartPageDef& page, QWidget* parent) : QChartView(parent) {
    setObjectName(page.chartName);
    setRenderHint(QPainter::Antialiasing);
    m_data = ChartPageData::Read(page, nullptr);
    setChart(ChartBuilder::Build(m_data, QString()));
}

void QueryChartView::Load(const Query* dataSet) {
    SetData(ChartPageData::Read(m_data.Page(), dataSet));
}

void QueryChartView::SetData(const ChartPageData& data) {
    const QString title = Title();
    m_data = data;
    QChart* previous = chart();
    setChart(ChartBuilder::Build(m_data, title));
    delete previous;  // the view gives up a replaced chart without freeing it
}

QString QueryChartView::Title() const {
    return chart()->title();
}

void QueryChartView::SetTitle(const QString& title) {
    chart()->setTitle(title);
}

bool QueryChartView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        showHover(TipAt(help->pos()), help->globalPos());
        return true;
    }
    if (event->type() == QEvent::Leave) {
        showHover(QString(), QPoint());
    }
    return QChartView::viewportEvent(event);
}

QString QueryChartView::TipAt(const QPoint& position) const {
    // From the viewport to the chart item's own coordinates.
    const QPointF inChart = chart()->mapFromScene(mapToScene(position));
    if (!chart()
             ->plotArea()
             .adjusted(-kPointReach, -kPointReach, kPointReach, kPointReach)
             .contains(inChart)) {
        return QString();
    }
    return m_data.Page().kind == ChartKind::Bar ? barTipAt(inChart) : lineTipAt(inChart);
}

QString QueryChartView::lineTipAt(const QPointF& position) const {
    QString tip;
    double nearest = kPointReach + 1e-9;
    for (QAbstractSeries* series : chart()->series()) {
        auto* line = qobject_cast<QLineSeries*>(series);
        const QVariant index =
            line != nullptr ? line->property(ChartBuilder::kSeriesIndex) : QVariant();
        if (!index.isValid() || !line->isVisible()) {
            continue;  // a limit line: no result behind it
        }
        for (int point = 0; point < line->count(); ++point) {
            const QPointF drawn = chart()->mapToPosition(line->at(point), line);
            const double distance = std::hypot(drawn.x() - position.x(), drawn.y() - position.y());
            if (distance < nearest) {
                nearest = distance;
                tip = m_data.PointText(index.toInt(), point);
            }
        }
    }
    return tip;
}

QString QueryChartView::barTipAt(const QPointF& position) const {
    for (QAbstractSeries* series : chart()->series()) {
        auto* bars = qobject_cast<QBarSeries*>(series);
        if (bars == nullptr || bars->count() == 0) {
            continue;
        }
        const QPointF value = chart()->mapToValue(position, bars);
        const int category = static_cast<int>(std::lround(value.x()));
        // The sets share the bar width of a category side by side.
        const double left = category - bars->barWidth() / 2;
        const int set =
            static_cast<int>(std::floor((value.x() - left) / (bars->barWidth() / bars->count())));
        if (category < 0 || category >= m_data.PointCount() || set < 0 || set >= bars->count()) {
            continue;
        }
        QBarSet* bar = bars->barSets().at(set);
        const double top = bar->at(category);
        if (value.y() >= std::min(0.0, top) && value.y() <= std::max(0.0, top)) {
            return m_data.PointText(bar->property(ChartBuilder::kSeriesIndex).toInt(), category);
        }
    }
    return QString();
}

void QueryChartView::showHover(const QString& text, const QPoint& globalPosition) {
    m_hoverText = text;
    if (text.isEmpty()) {
        QToolTip::hideText();
    } else {
        QToolTip::showText(globalPosition, text, viewport());
    }
}
