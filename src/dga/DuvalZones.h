#pragma once

#include "dga/DgaSample.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <array>

// The zones of Duval's Triangles 1, 3 (natural esters), 4 and 5 and of Pentagon 1, kept as data. A
// triangle's zones are polygons of shares in %, given as (top gas, right gas, left gas) triples;
// the pentagon's are points of its plane, centre at the origin and the H2 summit at (0, 40).
class DuvalZones {
public:
    enum class Kind { Triangle, Pentagon };

    struct Zone {
        QString Code;
        // A zone may be made of several separate polygons (O of Triangle 5).
        QList<QList<QPointF>> Polygons;
    };

    struct Method {
        QString Name;
        Kind Shape = Kind::Triangle;
        // Triangles: the gases at the top, right and left corners. The pentagon's summits
        // follow PentagonAxes().
        std::array<DgaGas, 3> Corners{};
        // In the order a point on a shared edge is given: the more severe fault first (Triangle
        // 3: the order of its publication).
        QList<Zone> Zones;
    };

    static const Method& Triangle1();
    static const Method& Triangle3();
    static const Method& Triangle4();
    static const Method& Triangle5();
    static const Method& Pentagon1();

    // The pentagon's summits counter-clockwise from the top: H2 (90°), C2H6 (162°), CH4 (234°),
    // C2H4 (306°), C2H2 (18°).
    static const std::array<DgaGas, 5>& PentagonAxes();
    static double PentagonAxisDegrees(int axis);
    // The radius of the pentagon's summits in its plane.
    static constexpr double PentagonRadius = 40.0;

    // A triangle point of shares (top, right, left) in % on a plane where the triangle has side
    // 100, its left corner at the origin and its top corner above.
    static QPointF TrianglePlane(double top, double right, double left);
};
