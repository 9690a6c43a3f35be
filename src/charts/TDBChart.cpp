#include "charts/TDBChart.h"

#include "charts/TChartBuilder.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCursor>
#include <QLineSeries>
#include <QToolTip>

TDBChart::TDBChart(const TChartPageDef& page, QWidget* parent) : QChartView(parent) {
    setObjectName(page.chartName);
    setRenderHint(QPainter::Antialiasing);
    m_data = TChartPageData::Read(page, nullptr);
    setChart(TChartBuilder::Build(m_data, QString()));
    connectHover();
}

void TDBChart::Load(const TQuery* dataSet) {
    SetData(TChartPageData::Read(m_data.Page(), dataSet));
}

void TDBChart::SetData(const TChartPageData& data) {
    const QString title = Title();
    m_data = data;
    QChart* previous = chart();
    setChart(TChartBuilder::Build(m_data, title));
    delete previous;  // the view gives up a replaced chart without freeing it
    connectHover();
}

QString TDBChart::Title() const {
    return chart()->title();
}

void TDBChart::SetTitle(const QString& title) {
    chart()->setTitle(title);
}

void TDBChart::connectHover() {
    for (QAbstractSeries* series : chart()->series()) {
        auto* line = qobject_cast<QLineSeries*>(series);
        if (line != nullptr && !line->property(TChartBuilder::kSeriesIndex).isValid()) {
            continue;  // a limit line: no result behind it
        }
        if (line != nullptr) {
            const int index = line->property(TChartBuilder::kSeriesIndex).toInt();
            connect(line, &QLineSeries::hovered, this,
                    [this, index](const QPointF& point, bool entered) {
                        const int nearest = m_data.NearestPoint(
                            index, QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(point.x())),
                            point.y());
                        showHover(entered && nearest >= 0 ? m_data.PointText(index, nearest)
                                                          : QString());
                    });
        } else if (auto* bars = qobject_cast<QBarSeries*>(series)) {
            connect(bars, &QBarSeries::hovered, this, [this](bool entered, int bar, QBarSet* set) {
                const int index = set->property(TChartBuilder::kSeriesIndex).toInt();
                showHover(entered ? m_data.PointText(index, bar) : QString());
            });
        }
    }
}

void TDBChart::showHover(const QString& text) {
    m_hoverText = text;
    if (text.isEmpty()) {
        QToolTip::hideText();
    } else {
        QToolTip::showText(QCursor::pos(), text, this);
    }
}
