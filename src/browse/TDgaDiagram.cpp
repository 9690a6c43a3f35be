#include "browse/TDgaDiagram.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr double MarginPixels = 26.0;
constexpr double LabelRadius = 45.0;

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
    return colors.value(code, QColor(235, 235, 235));
}

QPointF vertexMean(const QList<QPointF>& polygon) {
    QPointF sum;
    for (const QPointF& point : polygon) {
        sum += point;
    }
    return polygon.isEmpty() ? sum : sum / polygon.size();
}

double areaOf(const QList<QPointF>& polygon) {
    double twice = 0.0;
    for (qsizetype i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        twice += polygon[j].x() * polygon[i].y() - polygon[i].x() * polygon[j].y();
    }
    return std::abs(twice) / 2.0;
}
}  // namespace

TDgaDiagram::TDgaDiagram(const TDuvalZones::Method& method, QWidget* parent)
    : QWidget(parent), m_method(method) {
    setMinimumSize(minimumSizeHint());
    setToolTip(method.Name);
}

void TDgaDiagram::SetPoints(const QList<QPointF>& path, std::optional<QPointF> current) {
    m_path = path;
    m_current = current;
    update();
}

QRectF TDgaDiagram::planeBounds() const {
    if (m_method.Shape == TDuvalZones::Kind::Triangle) {
        return {0.0, 0.0, 100.0, 100.0 * std::sqrt(3.0) / 2.0};
    }
    const double r = TDuvalZones::PentagonRadius;
    return {-r, -r, 2 * r, 2 * r};
}

QPointF TDgaDiagram::ToWidget(const QPointF& point) const {
    const QRectF plane = planeBounds();
    const QRectF area =
        QRectF(rect()).adjusted(MarginPixels, MarginPixels, -MarginPixels, -MarginPixels);
    const double scale = std::min(area.width() / plane.width(), area.height() / plane.height());
    const QPointF offset(area.center().x() - plane.center().x() * scale,
                         area.center().y() + plane.center().y() * scale);
    return {offset.x() + point.x() * scale, offset.y() - point.y() * scale};
}

void TDgaDiagram::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), palette().base());
    drawZones(painter);
    drawOutline(painter);
    drawSamples(painter);
}

void TDgaDiagram::drawZones(QPainter& painter) const {
    painter.setPen(QPen(QColor(90, 90, 90), 0.8));
    for (const TDuvalZones::Zone& zone : m_method.Zones) {
        painter.setBrush(zoneColor(zone.Code));
        for (const QList<QPointF>& polygon : zone.Polygons) {
            QPolygonF shape;
            for (const QPointF& point : polygon) {
                shape << ToWidget(point);
            }
            painter.drawPolygon(shape);
        }
    }
    painter.setPen(Qt::black);
    for (const TDuvalZones::Zone& zone : m_method.Zones) {
        const auto largest = std::max_element(
            zone.Polygons.cbegin(), zone.Polygons.cend(),
            [](const QList<QPointF>& a, const QList<QPointF>& b) { return areaOf(a) < areaOf(b); });
        const QPointF at = ToWidget(vertexMean(*largest));
        painter.drawText(QRectF(at.x() - 15, at.y() - 8, 30, 16), Qt::AlignCenter, zone.Code);
    }
}

QList<QPair<QString, QPointF>> TDgaDiagram::cornerLabels() const {
    QList<QPair<QString, QPointF>> labels;
    if (m_method.Shape == TDuvalZones::Kind::Triangle) {
        const QList<QPointF> corners{
            {50.0, 100.0 * std::sqrt(3.0) / 2.0}, {100.0, 0.0}, {0.0, 0.0}};
        for (int i = 0; i < 3; ++i) {
            labels.append({QString::fromLatin1(TDgaSample::Name(m_method.Corners[i])), corners[i]});
        }
        return labels;
    }
    const auto& axes = TDuvalZones::PentagonAxes();
    for (int i = 0; i < static_cast<int>(axes.size()); ++i) {
        const double radians = TDuvalZones::PentagonAxisDegrees(i) * std::numbers::pi / 180.0;
        labels.append({QString::fromLatin1(TDgaSample::Name(axes[i])),
                       QPointF(LabelRadius * std::cos(radians), LabelRadius * std::sin(radians))});
    }
    return labels;
}

void TDgaDiagram::drawOutline(QPainter& painter) const {
    painter.setPen(QPen(Qt::black, 1.4));
    painter.setBrush(Qt::NoBrush);
    QPolygonF outline;
    if (m_method.Shape == TDuvalZones::Kind::Triangle) {
        for (const auto& [name, point] : cornerLabels()) {
            outline << ToWidget(point);
        }
    } else {
        for (int i = 0; i < 5; ++i) {
            const double radians = TDuvalZones::PentagonAxisDegrees(i) * std::numbers::pi / 180.0;
            const double r = TDuvalZones::PentagonRadius;
            outline << ToWidget(QPointF(r * std::cos(radians), r * std::sin(radians)));
        }
    }
    painter.drawPolygon(outline);
    QFont bold = painter.font();
    bold.setBold(true);
    painter.setFont(bold);
    for (const auto& [name, point] : cornerLabels()) {
        const QPointF at = ToWidget(point);
        painter.drawText(QRectF(at.x() - 22, at.y() - 20, 44, 16), Qt::AlignCenter, name);
    }
}

void TDgaDiagram::drawSamples(QPainter& painter) const {
    QPolygonF path;
    for (const QPointF& point : m_path) {
        path << ToWidget(point);
    }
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
    if (m_current) {
        painter.setBrush(QColor(255, 0, 0));
        painter.drawEllipse(ToWidget(*m_current), 5.5, 5.5);
    }
}
