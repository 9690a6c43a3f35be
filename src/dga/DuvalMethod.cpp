/*
 * Converts the gases of a sample into shares in %, the shares into a plane point, and the point
 * into the code of the first zone whose polygon holds it. Classify() runs the whole path and can
 * also word the reason, while PointOf() stops at the point. A sample without a usable point skips
 * the zone lookup. Nothing is stored between calls.
 */
#include "dga/DuvalMethod.h"

#include "dga/DgaNumber.h"

#include <QStringList>

#include <cmath>
#include <numbers>

namespace {
// Points closer than this to an edge lie on it; the shares are computed in %.
constexpr double EdgeTolerance = 1e-9;

// The magnitude of `cross` is the distance from p to the line times the length of ab, so comparing
// squares tests that distance against EdgeTolerance without a square root. `along` is the position
// on ab, 0 at a and 1 at b, and keeps out points on the line but beyond its ends.
bool onSegment(const QPointF& p, const QPointF& a, const QPointF& b) {
    const QPointF ab = b - a;
    const QPointF ap = p - a;
    const double squaredLength = ab.x() * ab.x() + ab.y() * ab.y();
    // Coinciding ends give no direction and would divide by zero below, so p is compared with the
    // single point.
    if (squaredLength == 0.0) {
        return ap.x() * ap.x() + ap.y() * ap.y() <= EdgeTolerance * EdgeTolerance;
    }
    const double cross = ab.x() * ap.y() - ab.y() * ap.x();
    const double along = (ab.x() * ap.x() + ab.y() * ap.y()) / squaredLength;
    return cross * cross <= EdgeTolerance * EdgeTolerance * squaredLength &&
           along >= -EdgeTolerance && along <= 1.0 + EdgeTolerance;
}

// Contact with an edge returns at once, because the crossing count alone would give a border point
// to either side by rounding. The count toggles at each edge that a ray going right from p
// crosses; an odd number means inside.
bool containsWithEdges(const QList<QPointF>& polygon, const QPointF& p) {
    bool inside = false;
    for (qsizetype i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const QPointF& a = polygon[i];
        const QPointF& b = polygon[j];
        if (onSegment(p, a, b)) {
            return true;
        }
        // An edge counts only when exactly one end lies above p, so a vertex shared by two edges
        // is not miscounted and a horizontal edge never reaches the division, where it would
        // divide by zero.
        if ((a.y() > p.y()) != (b.y() > p.y()) &&
            p.x() < (b.x() - a.x()) * (p.y() - a.y()) / (b.y() - a.y()) + a.x()) {
            inside = !inside;
        }
    }
    return inside;
}

QString shareText(DgaGas gas, double share) {
    return QStringLiteral("%1 %2 %").arg(QString::fromLatin1(DgaSample::Name(gas)),
                                         DgaNumber::Text(share));
}
}  // namespace

DuvalMethod::Reading DuvalMethod::Classify(const DuvalZones::Method& method,
                                           const DgaSample& sample, bool withReason) {
    Reading reading;
    QString shares;
    // A null pointer tells the point methods to skip the wording; Point and Zone come out the same
    // either way.
    QString* sharesText = withReason ? &shares : nullptr;
    reading.Point = method.Shape == DuvalZones::Kind::Triangle
                        ? trianglePoint(method, sample, sharesText)
                        : pentagonPoint(sample, sharesText);
    if (!withReason) {
        reading.Zone = reading.Point ? ZoneAt(method, *reading.Point) : QString();
        return reading;
    }
    if (!reading.Point) {
        reading.Reason = QStringLiteral("%1: gases não medidos ou todos nulos").arg(method.Name);
        return reading;
    }
    reading.Zone = ZoneAt(method, *reading.Point);
    reading.Reason = QStringLiteral("%1: %2: zona %3")
                         .arg(method.Name, shares,
                              reading.Zone.isEmpty() ? QStringLiteral("nenhuma") : reading.Zone);
    return reading;
}

std::optional<QPointF> DuvalMethod::PointOf(const DuvalZones::Method& method,
                                            const DgaSample& sample) {
    return method.Shape == DuvalZones::Kind::Triangle ? trianglePoint(method, sample, nullptr)
                                                      : pentagonPoint(sample, nullptr);
}

// The order of method.Zones decides ties: a border point matches both neighbours and the first one
// returns.
QString DuvalMethod::ZoneAt(const DuvalZones::Method& method, const QPointF& point) {
    for (const DuvalZones::Zone& zone : method.Zones) {
        for (const QList<QPointF>& polygon : zone.Polygons) {
            if (containsWithEdges(polygon, point)) {
                return zone.Code;
            }
        }
    }
    return {};
}

std::optional<QPointF> DuvalMethod::trianglePoint(const DuvalZones::Method& method,
                                                  const DgaSample& sample, QString* shares) {
    // `shares` receives the shares in words, unless it is null.
    double total = 0.0;
    for (DgaGas gas : method.Corners) {
        if (!sample.Has(gas)) {
            return std::nullopt;
        }
        total += sample.Value(gas);
    }
    // This also guards the division below. DgaSample::Set() keeps no negative value, so the total
    // is zero only when all three gases are.
    if (total <= 0.0) {
        return std::nullopt;
    }
    std::array<double, 3> share{};
    QStringList texts;
    for (std::size_t i = 0; i < share.size(); ++i) {
        // CH4 100, C2H4 60 and C2H2 40 total 200 and give 50, 30 and 20 %, which Triangle 1 places
        // at about (55, 43.3), in D2.
        share[i] = 100.0 * sample.Value(method.Corners[i]) / total;
        if (shares) {
            texts.append(shareText(method.Corners[i], share[i]));
        }
    }
    if (shares) {
        *shares = texts.join(QStringLiteral(", "));
    }
    return DuvalZones::TrianglePlane(share[0], share[1], share[2]);
}

std::optional<QPointF> DuvalMethod::pentagonPoint(const DgaSample& sample, QString* shares) {
    const auto& axes = DuvalZones::PentagonAxes();
    double total = 0.0;
    for (DgaGas gas : axes) {
        if (!sample.Has(gas)) {
            return std::nullopt;
        }
        total += sample.Value(gas);
    }
    if (total <= 0.0) {
        return std::nullopt;
    }
    std::array<double, 5> share{};
    QStringList texts;
    for (std::size_t i = 0; i < share.size(); ++i) {
        // The shares must stay in the order of the axes, since PentagonCentroid() takes each angle
        // from the index.
        share[i] = 100.0 * sample.Value(axes[i]) / total;
        if (shares) {
            texts.append(shareText(axes[i], share[i]));
        }
    }
    const QPointF centroid = PentagonCentroid(share);
    if (!shares) {
        return centroid;
    }
    *shares = QStringLiteral("%1; centroide (%2; %3)")
                  .arg(texts.join(QStringLiteral(", ")), DgaNumber::Text(centroid.x()),
                       DgaNumber::Text(centroid.y()));
    return centroid;
}

QPointF DuvalMethod::PentagonCentroid(const std::array<double, 5>& shares) {
    // A gas at zero would put its summit on the centre and fold the polygon; like Duval's own
    // sheets, a vanishing share keeps the polygon's shape.
    constexpr double Vanishing = 1e-10;
    std::array<QPointF, 5> summits;
    for (std::size_t i = 0; i < summits.size(); ++i) {
        const double radians =
            DuvalZones::PentagonAxisDegrees(static_cast<int>(i)) * std::numbers::pi / 180.0;
        // With H2 alone, four summits at exactly zero would make every cross product zero and the
        // final division 0/0. With the tiny share the centroid comes out near (0, 33.3).
        const double share = std::max(shares[i], Vanishing);
        summits[i] = QPointF(share * std::cos(radians), share * std::sin(radians));
    }
    double area2 = 0.0;
    double cx = 0.0;
    double cy = 0.0;
    for (std::size_t i = 0; i < summits.size(); ++i) {
        const QPointF& a = summits[i];
        const QPointF& b = summits[(i + 1) % summits.size()];
        const double cross = a.x() * b.y() - b.x() * a.y();
        area2 += cross;
        cx += (a.x() + b.x()) * cross;
        cy += (a.y() + b.y()) * cross;
    }
    // area2 is twice the signed area, so the centroid formula's divisor of six areas becomes 3 *
    // area2. The axes run counter-clockwise, which keeps the area positive.
    return {cx / (3.0 * area2), cy / (3.0 * area2)};
}
