#pragma once

#include "charts/ChartPageData.h"

#include <QChartView>
#include <QPointer>

class Query;

// A chart bound to a dataset: it draws the page's series from the dataset's rows when it is
// loaded, keeps its title, and shows the date and value of the point or bar under the resting
// mouse.
class QueryChartView : public QChartView {
    Q_OBJECT

public:
    QueryChartView(const ChartPageDef& page, QWidget* parent = nullptr);

    const ChartPageDef& Page() const { return m_data.Page(); }
    const ChartPageData& Data() const { return m_data; }

    // Reads the dataset's rows again and rebuilds the chart, keeping its title.
    void Load(const Query* dataSet);
    // Draws data computed elsewhere (the same data with a limit, for instance).
    void SetData(const ChartPageData& data);
    QString Title() const;
    void SetTitle(const QString& title);

    // The text of the last hover tip, empty once the mouse left.
    const QString& HoverText() const { return m_hoverText; }
    // The tip of the point or bar drawn at `position` of the viewport (empty: none there).
    QString TipAt(const QPoint& position) const;

protected:
    // The tip appears when the mouse rests, as the tips of other widgets do.
    bool viewportEvent(QEvent* event) override;

private:
    QString lineTipAt(const QPointF& position) const;
    QString barTipAt(const QPointF& position) const;
    void showHover(const QString& text, const QPoint& globalPosition);

    ChartPageData m_data;
    QString m_hoverText;
};
