/*
 * Paints a Duval triangle or pentagon with its coloured zones, the trail of samples and the
 * labels. The method and the sample points stay in the diagram's own coordinates, with y pointing
 * up, and ToWidget converts them at each paint, so a resize needs no recalculation of stored data.
 * Corner labels are placed first, and zone labels then move away from them. The method is held by
 * pointer, so the object passed in must outlive the widget or be replaced through SetMethod while
 * it still exists.
 */
#include "browse/DgaDiagram.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
// Space kept free around the shape, where the corner labels go.
constexpr double MarginPixels = 30.0;
constexpr double LabelPadding = 4.0;  // pixels around a label's text
constexpr double LabelGap = 3.0;      // between a corner and its label

QColor zoneColor(const QString& code) {
    static const QHash<QString, QColor> colors{{QStringLiteral("PD"), QColor(200, 180, 240)},
                                               {QStringLiteral("D1"), QColor(170, 215, 245)},
                                               {QStringLiteral("D2"), QColor(120, 160, 235)},
                                               {QStringLiteral("DT"), QColor(240, 180, 210)},
                                               {QStringLiteral("T1"), QColor(250, 235, 170)},
                                               {QStringLiteral("T2"), QColor(250, 200, 140)},
                                               {QStringLiteral("T3"), QColor(240, 150, 130)},
                                               {QStringLiteral("S"), QColor(180, 225, 190)},
                                               {QStringLiteral("O"), QColor(230, 215, 150)},
                                               {QStringLiteral("C"), QColor(200, 170, 140)},
                                               {QStringLiteral("ND"), QColor(220, 220, 220)}};
    // A code missing from the table is painted light grey.
    return colors.value(code, QColor(235, 235, 235));
}

// The average of the vertices, not the centre of the area: several vertices close together on one
// side pull it that way. An empty polygon gives (0, 0).
QPointF vertexMean(const QList<QPointF>& polygon) {
    QPointF sum;
    for (const QPointF& point : polygon) {
        sum += point;
    }
    return polygon.isEmpty() ? sum : sum / polygon.size();
}

// The shoelace formula, with `j` trailing `i` so that the last vertex joins the first. For (0,0),
// (100,0), (0,50) the sum is 5000 and the area 2500. The absolute value makes the direction of the
// vertices irrelevant, and an empty polygon gives 0.
double areaOf(const QList<QPointF>& polygon) {
    double twice = 0.0;
    for (qsizetype i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        twice += polygon[j].x() * polygon[i].y() - polygon[i].x() * polygon[j].y();
    }
    return std::abs(twice) / 2.0;
}
}  // namespace

DgaDiagram::DgaDiagram(const DuvalZones::Method& method, QWidget* parent)
    : QWidget(parent), m_method(&method) {
    setMinimumSize(minimumSizeHint());
    setToolTip(method.Name);
}

void DgaDiagram::SetMethod(const DuvalZones::Method& method) {
    m_method = &method;
    setToolTip(method.Name);
    // The old points belong to the previous method's plane, so they are dropped; this call also
    // requests the repaint.
    SetPoints({}, std::nullopt);
}

// `path` holds the earlier samples and `current` the highlighted one. The line is extended to
// `current` when painting, so it need not be repeated in `path`.
void DgaDiagram::SetPoints(const QList<QPointF>& path, std::optional<QPointF> current) {
    m_path = path;
    m_current = current;
    update();
}

QRectF DgaDiagram::planeBounds() const {
    if (m_method->Shape == DuvalZones::Kind::Triangle) {
        // An equilateral triangle of side 100 standing on y = 0, about 86.6 high.
        return {0.0, 0.0, 100.0, 100.0 * std::sqrt(3.0) / 2.0};
    }
    const double r = DuvalZones::PentagonRadius;
    // A square around the origin that holds the whole circle through the pentagon's corners.
    return {-r, -r, 2 * r, 2 * r};
}

QPointF DgaDiagram::ToWidget(const QPointF& point) const {
    const QRectF plane = planeBounds();
    const QRectF area =
        QRectF(rect()).adjusted(MarginPixels, MarginPixels, -MarginPixels, -MarginPixels);
    // One scale for both directions keeps the shape undistorted. In a 460 by 460 widget the
    // triangle's area is 400 by 400, and the scale is the smaller of 400 / 100 and 400 / 86.6,
    // which is 4.
    const double scale = std::min(area.width() / plane.width(), area.height() / plane.height());
    const QPointF offset(area.center().x() - plane.center().x() * scale,
                         area.center().y() + plane.center().y() * scale);
    // Widget y grows downwards, so the plane's y is subtracted. In the same 460 by 460 widget the
    // origin lands at about (30, 403.2) and the triangle's top at (230, 56.8).
    return {offset.x() + point.x() * scale, offset.y() - point.y() * scale};
}

void DgaDiagram::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), palette().base());
    // The order is the stacking: the filled zones would hide anything drawn before them, and the
    // labels come last so that their text lies over the lines and dots.
    drawZones(painter);
    drawOutline(painter);
    drawSamples(painter);
    drawLabels(painter);
}

void DgaDiagram::drawZones(QPainter& painter) const {
    painter.setPen(QPen(QColor(90, 90, 90), 0.8));
    for (const DuvalZones::Zone& zone : m_method->Zones) {
        painter.setBrush(zoneColor(zone.Code));
        // A zone may consist of several separate polygons, all in the same colour.
        for (const QList<QPointF>& polygon : zone.Polygons) {
            QPolygonF shape;
            for (const QPointF& point : polygon) {
                shape << ToWidget(point);
            }
            painter.drawPolygon(shape);
        }
    }
}

QList<QPair<QString, QPointF>> DgaDiagram::corners() const {
    QList<QPair<QString, QPointF>> points;
    if (m_method->Shape == DuvalZones::Kind::Triangle) {
        // Top, right, left: the order in which the method's Corners are read. drawOutline joins
        // the points in list order, so they must go round the shape.
        const QList<QPointF> summits{
            {50.0, 100.0 * std::sqrt(3.0) / 2.0}, {100.0, 0.0}, {0.0, 0.0}};
        for (int i = 0; i < 3; ++i) {
            points.append({QString::fromLatin1(DgaSample::Name(m_method->Corners[i])), summits[i]});
        }
        return points;
    }
    const auto& axes = DuvalZones::PentagonAxes();
    const double r = DuvalZones::PentagonRadius;
    for (int i = 0; i < static_cast<int>(axes.size()); ++i) {
        // Each corner lies at distance `r` from the origin, at the angle of its axis; the cosine
        // and sine need radians.
        const double radians = DuvalZones::PentagonAxisDegrees(i) * std::numbers::pi / 180.0;
        points.append({QString::fromLatin1(DgaSample::Name(axes[i])),
                       QPointF(r * std::cos(radians), r * std::sin(radians))});
    }
    return points;
}

void DgaDiagram::drawOutline(QPainter& painter) const {
    painter.setPen(QPen(Qt::black, 1.4));
    // The painter still holds the last zone's brush, and drawPolygon would fill the whole shape
    // with it.
    painter.setBrush(Qt::NoBrush);
    QPolygonF outline;
    for (const auto& [name, point] : corners()) {
        outline << ToWidget(point);
    }
    painter.drawPolygon(outline);
}

// Used both to measure and to draw, so that a label's box fits the text painted in it.
QFont DgaDiagram::labelFont(bool corner) const {
    QFont font = this->font();
    font.setBold(corner);
    return font;
}

QList<DgaDiagram::Label> DgaDiagram::cornerLabels() const {
    const QFontMetricsF metrics(labelFont(true));
    QPolygonF outline;
    for (const auto& [name, point] : corners()) {
        outline << ToWidget(point);
    }
    const QPointF centre = vertexMean(outline);
    const QRectF area(rect());
    QList<Label> labels;
    for (const auto& [name, point] : corners()) {
        const QPointF corner = ToWidget(point);
        const QSizeF size =
            metrics.size(Qt::TextSingleLine, name) + QSizeF(2 * LabelPadding, 2 * LabelPadding);
        // Away from the shape's centre, far enough that the label's box clears the corner.
        QPointF away = corner - centre;
        const double length = std::hypot(away.x(), away.y());
        // A corner lying exactly on the centre has no direction, so its label goes straight up
        // instead of dividing by zero.
        away = length > 0 ? away / length : QPointF(0, -1);
        const auto toEdge = [](double half, double along) {
            // How far the box must travel along this direction to clear the corner on one axis.
            // With almost no movement on that axis it never clears, hence the huge value, which
            // lets the other axis decide in std::min.
            return std::abs(along) > 1e-9 ? half / std::abs(along) : 1e9;
        };
        // For a box of 40 by 20 pushed straight up, the vertical axis gives 10 and the gap adds 3.
        // The box's centre is then 13 pixels above the corner and its lower edge 3 pixels above.
        const double clearance =
            std::min(toEdge(size.width() / 2, away.x()), toEdge(size.height() / 2, away.y())) +
            LabelGap;
        QRectF box(QPointF(), size);
        box.moveCenter(corner + away * clearance);
        // Never outside the widget: a label cut by the edge would not be read.
        box.moveLeft(std::clamp(box.left(), area.left(), area.right() - box.width()));
        // std::clamp needs a lower bound no greater than the upper one, so the widget must be at
        // least as large as the label's box in both directions.
        box.moveTop(std::clamp(box.top(), area.top(), area.bottom() - box.height()));
        labels.append({name, box, true});
    }
    return labels;
}

DgaDiagram::Label DgaDiagram::zoneLabel(const DuvalZones::Zone& zone,
                                        const QList<Label>& corners) const {
    // The label goes on the zone's largest polygon. A zone needs at least one, because the result
    // is dereferenced below.
    const auto largest = std::max_element(
        zone.Polygons.cbegin(), zone.Polygons.cend(),
        [](const QList<QPointF>& a, const QList<QPointF>& b) { return areaOf(a) < areaOf(b); });
    const QFontMetricsF metrics(labelFont(false));
    QRectF box(QPointF(), metrics.size(Qt::TextSingleLine, zone.Code) +
                              QSizeF(2 * LabelPadding, 2 * LabelPadding));
    box.moveCenter(ToWidget(vertexMean(*largest)));
    // A small zone at a corner gives its label room by moving it towards the shape's middle.
    const QPointF middle = ToWidget(planeBounds().center());
    const auto clashes = [&corners](const QRectF& candidate) {
        return std::any_of(corners.cbegin(), corners.cend(), [&candidate](const Label& corner) {
            return corner.rect.intersects(candidate);
        });
    };
    // Each step moves the box half its height, so a box 22 pixels high moves 11 at a time and at
    // most 220 in all. The loop ends as soon as no corner label is touched; overlaps with other
    // zone labels are not checked.
    for (int step = 0; step < 20 && clashes(box); ++step) {
        const QPointF towards = middle - box.center();
        const double length = std::hypot(towards.x(), towards.y());
        // Practically at the middle, where no direction is left to follow.
        if (length < 1.0) {
            break;
        }
        // Limited to the remaining distance, so the box does not jump past the middle and swing
        // back and forth.
        box.translate(towards / length * std::min(length, box.height() / 2));
    }
    return {zone.Code, box, false};
}

QList<DgaDiagram::Label> DgaDiagram::Labels() const {
    QList<Label> labels = cornerLabels();
    // A separate copy, so that the zone labels appended below do not join the list the next zones
    // are tested against.
    const QList<Label> corners = labels;
    for (const DuvalZones::Zone& zone : m_method->Zones) {
        labels.append(zoneLabel(zone, corners));
    }
    return labels;
}

void DgaDiagram::drawLabels(QPainter& painter) const {
    painter.setPen(Qt::black);
    for (const Label& label : Labels()) {
        painter.setFont(labelFont(label.corner));
        painter.drawText(label.rect, Qt::AlignCenter, label.text);
    }
}

void DgaDiagram::drawSamples(QPainter& painter) const {
    QPolygonF path;
    for (const QPointF& point : m_path) {
        path << ToWidget(point);
    }
    // The current sample ends the dashed line. With fewer than two points in total no line is
    // drawn, just the dots.
    if (m_current) {
        path << ToWidget(*m_current);
    }
    painter.setPen(QPen(QColor(60, 60, 60), 1.2, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(path);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(90, 90, 90));
    for (const QPointF& point : m_path) {
        painter.drawEllipse(ToWidget(point), 3.0, 3.0);
    }
    // Drawn last and larger, so that the current sample stays visible over earlier ones at the
    // same place.
    if (m_current) {
        painter.setBrush(QColor(255, 0, 0));
        painter.drawEllipse(ToWidget(*m_current), 5.5, 5.5);
    }
}
