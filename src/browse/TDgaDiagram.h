#pragma once

#include "dga/TDuvalZones.h"

#include <QList>
#include <QPointF>
#include <QWidget>

#include <optional>

// A Duval triangle or pentagon drawn with its zones and their labels, the equipment's earlier
// samples as a path and the current sample as a point.
class QPainter;

class TDgaDiagram : public QWidget {
    Q_OBJECT

public:
    explicit TDgaDiagram(const TDuvalZones::Method& method, QWidget* parent = nullptr);

    const TDuvalZones::Method& Method() const { return m_method; }
    // Points in the method's plane; the path in date order, ending before the current sample.
    void SetPoints(const QList<QPointF>& path, std::optional<QPointF> current);
    const QList<QPointF>& Path() const { return m_path; }
    std::optional<QPointF> Current() const { return m_current; }

    // Where a point of the method's plane is drawn in the widget.
    QPointF ToWidget(const QPointF& point) const;

    QSize sizeHint() const override { return {360, 330}; }
    QSize minimumSizeHint() const override { return {220, 200}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF planeBounds() const;
    void drawZones(QPainter& painter) const;
    void drawOutline(QPainter& painter) const;
    void drawSamples(QPainter& painter) const;
    QList<QPair<QString, QPointF>> cornerLabels() const;

    const TDuvalZones::Method& m_method;
    QList<QPointF> m_path;
    std::optional<QPointF> m_current;
};
