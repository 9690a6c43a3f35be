#pragma once

#include "dga/DuvalZones.h"

#include <QList>
#include <QPointF>
#include <QWidget>

#include <optional>

// A Duval triangle or pentagon drawn with its zones and their labels, the equipment's earlier
// samples as a path and the current sample as a point.
class QPainter;

class DgaDiagram : public QWidget {
    Q_OBJECT

public:
    explicit DgaDiagram(const DuvalZones::Method& method, QWidget* parent = nullptr);

    const DuvalZones::Method& Method() const { return *m_method; }
    // Another method of the same kind of shape (Triangle 3 in place of Triangle 1); the points
    // are cleared.
    void SetMethod(const DuvalZones::Method& method);
    // Points in the method's plane; the path in date order, ending before the current sample.
    void SetPoints(const QList<QPointF>& path, std::optional<QPointF> current);
    const QList<QPointF>& Path() const { return m_path; }
    std::optional<QPointF> Current() const { return m_current; }

    // Where a point of the method's plane is drawn in the widget.
    QPointF ToWidget(const QPointF& point) const;

    // A text drawn on the diagram: a corner's gas, outside the shape and inside the widget, or
    // a zone's code, kept clear of the corner labels.
    struct Label {
        QString text;
        QRectF rect;
        bool corner = false;
    };
    QList<Label> Labels() const;

    QSize sizeHint() const override { return {360, 330}; }
    QSize minimumSizeHint() const override { return {220, 200}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF planeBounds() const;
    void drawZones(QPainter& painter) const;
    void drawOutline(QPainter& painter) const;
    void drawSamples(QPainter& painter) const;
    void drawLabels(QPainter& painter) const;
    // The corners of the shape in the method's plane, each with its gas.
    QList<QPair<QString, QPointF>> corners() const;
    QFont labelFont(bool corner) const;
    QList<Label> cornerLabels() const;
    Label zoneLabel(const DuvalZones::Zone& zone, const QList<Label>& corners) const;

    const DuvalZones::Method* m_method;
    QList<QPointF> m_path;
    std::optional<QPointF> m_current;
};
