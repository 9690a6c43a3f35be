/*
 * Holds the zone polygons of four triangles and one pentagon and the geometry that places shares
 * on their planes. Triangle vertices are written in % and pass through TrianglePlane() while the
 * tables are built, so that they lie on the same plane as the points computed from samples;
 * pentagon vertices are already plane coordinates. Each table is built on first use and then
 * shared. The order of the zones is part of the data, because a lookup that stops at the first
 * match gives a shared edge to the earlier zone.
 */
#include "dga/DuvalZones.h"

#include <cmath>
#include <initializer_list>

namespace {
using Method = DuvalZones::Method;
using Zone = DuvalZones::Zone;
using Triple = std::array<double, 3>;

// Each triple must follow the (top, right, left) order of the method's Corners and add up to 100;
// TrianglePlane() ignores the third number, so a wrong sum would move the vertex unnoticed.
QList<QPointF> triangle(std::initializer_list<Triple> points) {
    QList<QPointF> polygon;
    for (const Triple& point : points) {
        polygon.append(DuvalZones::TrianglePlane(point[0], point[1], point[2]));
    }
    return polygon;
}

// Triangle 1: (%CH4, %C2H4, %C2H2).
Method makeTriangle1() {
    Method method;
    method.Name = QStringLiteral("Triângulo de Duval 1");
    // The order is top, right, left. Samples are turned into shares in this same order, so
    // changing it without rewriting the triples would mirror or turn the points against the zones.
    method.Corners = {DgaGas::CH4, DgaGas::C2H4, DgaGas::C2H2};
    // Neighbouring zones repeat the same border vertices, so a limit has to be changed in both.
    // The vertex (64, 23, 13) touches D2, D1 and DT and reads as D2, the first in the list.
    method.Zones = {
        {QStringLiteral("D2"),
         {triangle({{64, 23, 13}, {47, 40, 13}, {31, 40, 29}, {0, 71, 29}, {0, 23, 77}})}},
        {QStringLiteral("D1"), {triangle({{87, 0, 13}, {64, 23, 13}, {0, 23, 77}, {0, 0, 100}})}},
        {QStringLiteral("DT"),
         {triangle({{96, 0, 4},
                    {46, 50, 4},
                    {35, 50, 15},
                    {0, 85, 15},
                    {0, 71, 29},
                    {31, 40, 29},
                    {47, 40, 13},
                    {87, 0, 13}})}},
        {QStringLiteral("T3"), {triangle({{50, 50, 0}, {0, 100, 0}, {0, 85, 15}, {35, 50, 15}})}},
        {QStringLiteral("T2"), {triangle({{80, 20, 0}, {50, 50, 0}, {46, 50, 4}, {76, 20, 4}})}},
        {QStringLiteral("T1"),
         {triangle({{98, 2, 0}, {80, 20, 0}, {76, 20, 4}, {96, 0, 4}, {98, 0, 2}})}},
        {QStringLiteral("PD"), {triangle({{100, 0, 0}, {98, 2, 0}, {98, 0, 2}})}},
    };
    return method;
}

// Triangle 3, for natural esters of the soybean type: drawn like Triangle 1 (CH4 at the top,
// C2H4 right, C2H2 left), its vertices written as Duval gives them, (%CH4, %C2H2, %C2H4). A point
// on a shared edge goes to the zone listed first.
Method makeTriangle3() {
    const auto zone = [](const char* code, std::initializer_list<Triple> points) {
        QList<QPointF> polygon;
        for (const Triple& point : points) {
            // The last two numbers are swapped to reach (top, right, left). The vertex {53, 4, 43}
            // has 4 % C2H2 and 43 % C2H4, so its x is 43 + 26.5 = 69.5; unswapped it would be
            // 30.5, the mirror image.
            polygon.append(DuvalZones::TrianglePlane(point[0], point[2], point[1]));
        }
        return Zone{QString::fromLatin1(code), {polygon}};
    };
    Method method;
    method.Name = QStringLiteral("Triângulo de Duval 3");
    // The corners keep the (top, right, left) order although the triples below do not; only the
    // vertices go through the swap.
    method.Corners = {DgaGas::CH4, DgaGas::C2H4, DgaGas::C2H2};
    // PD comes first here but last in Triangle 1, so a point on the edge from 98 % CH4, 2 % C2H4
    // to 98 % CH4, 2 % C2H2 reads as PD here and as T1 there.
    method.Zones = {
        zone("PD", {{100, 0, 0}, {98, 2, 0}, {98, 0, 2}}),
        zone("T1", {{96, 4, 0}, {53, 4, 43}, {57, 0, 43}, {98, 0, 2}, {98, 2, 0}}),
        zone("T2", {{57, 0, 43}, {53, 4, 43}, {33, 4, 63}, {37, 0, 63}}),
        zone("T3", {{37, 0, 63}, {22, 15, 63}, {0, 15, 85}, {0, 0, 100}}),
        zone("D1", {{0, 100, 0}, {0, 75, 25}, {62, 13, 25}, {87, 13, 0}}),
        zone("D2", {{62, 13, 25}, {0, 75, 25}, {0, 29, 71}, {31, 29, 40}, {47, 13, 40}}),
        zone("DT", {{87, 13, 0},
                    {47, 13, 40},
                    {31, 29, 40},
                    {0, 29, 71},
                    {0, 15, 85},
                    {22, 15, 63},
                    {33, 4, 63},
                    {96, 4, 0}}),
    };
    return method;
}

// Triangle 4: (%H2, %CH4, %C2H6).
Method makeTriangle4() {
    Method method;
    method.Name = QStringLiteral("Triângulo de Duval 4");
    method.Corners = {DgaGas::H2, DgaGas::CH4, DgaGas::C2H6};
    // The outline of S steps round the thin PD strip, which spans 2 to 15 % CH4 and up to 1 %
    // C2H6. H2 90, CH4 9.5 and C2H6 0.5 % therefore give PD, while the same CH4 with 5 % C2H6
    // gives S.
    method.Zones = {
        // C also covers CH4 >= 36 % below 24 % C2H6, which no other zone claims.
        {QStringLiteral("C"),
         {triangle({{0, 70, 30},
                    {9, 61, 30},
                    {15, 55, 30},
                    {15, 61, 24},
                    {40, 36, 24},
                    {64, 36, 0},
                    {0, 100, 0}})}},
        {QStringLiteral("O"), {triangle({{9, 61, 30}, {0, 70, 30}, {0, 0, 100}, {9, 0, 91}})}},
        {QStringLiteral("PD"), {triangle({{98, 2, 0}, {85, 15, 0}, {84, 15, 1}, {97, 2, 1}})}},
        {QStringLiteral("S"),
         {triangle({{100, 0, 0},
                    {98, 2, 0},
                    {97, 2, 1},
                    {84, 15, 1},
                    {85, 15, 0},
                    {64, 36, 0},
                    {40, 36, 24},
                    {15, 61, 24},
                    {15, 55, 30},
                    {9, 61, 30},
                    {9, 45, 46},
                    {54, 0, 46}})}},
        {QStringLiteral("ND"), {triangle({{54, 0, 46}, {9, 0, 91}, {9, 45, 46}})}},
    };
    return method;
}

// Triangle 5: (%CH4, %C2H4, %C2H6).
Method makeTriangle5() {
    Method method;
    method.Name = QStringLiteral("Triângulo de Duval 5");
    method.Corners = {DgaGas::CH4, DgaGas::C2H4, DgaGas::C2H6};
    // T3 and O each have two separate polygons: C lies between the parts of T3, PD and S between
    // those of O. With no C2H4, 1 % C2H6 and 70 % C2H6 both read as O, through different polygons.
    method.Zones = {
        {QStringLiteral("T3"),
         {triangle({{65, 35, 0},
                    {0, 100, 0},
                    {0, 70, 30},
                    {16, 70, 14},
                    {36, 50, 14},
                    {38, 50, 12},
                    {53, 35, 12}}),
          triangle({{35, 35, 30}, {0, 70, 30}, {0, 35, 65}})}},
        {QStringLiteral("C"),
         {triangle(
             {{78, 10, 12}, {38, 50, 12}, {36, 50, 14}, {16, 70, 14}, {0, 70, 30}, {60, 10, 30}})}},
        {QStringLiteral("T2"), {triangle({{90, 10, 0}, {65, 35, 0}, {53, 35, 12}, {78, 10, 12}})}},
        {QStringLiteral("O"),
         {triangle({{100, 0, 0}, {98, 0, 2}, {97, 1, 2}, {85, 1, 14}, {76, 10, 14}, {90, 10, 0}}),
          triangle({{46, 0, 54}, {0, 0, 100}, {0, 10, 90}, {36, 10, 54}})}},
        {QStringLiteral("PD"), {triangle({{98, 0, 2}, {86, 0, 14}, {85, 1, 14}, {97, 1, 2}})}},
        {QStringLiteral("S"), {triangle({{86, 0, 14}, {46, 0, 54}, {36, 10, 54}, {76, 10, 14}})}},
        {QStringLiteral("ND"), {triangle({{60, 10, 30}, {0, 10, 90}, {0, 35, 65}, {35, 35, 30}})}},
    };
    return method;
}

// Unlike triangle(), this converts nothing: the points are already x and y on the pentagon's
// plane.
QList<QPointF> plane(std::initializer_list<QPointF> points) {
    return QList<QPointF>(points);
}

Method makePentagon1() {
    Method method;
    method.Name = QStringLiteral("Pentágono de Duval 1");
    // Shape defaults to Triangle, so without this line a sample would be placed by Corners, which
    // this method leaves unset.
    method.Shape = DuvalZones::Kind::Pentagon;
    // PD is a strip one unit wide cut out of S, and its right side x = 0 is also an edge of D1,
    // which is listed earlier. The point (-0.5, 30) reads as PD, but (0, 30) reads as D1.
    method.Zones = {
        {QStringLiteral("D2"), {plane({{4, 16}, {32, -6.1}, {24.3, -30}, {0, -3}, {0, 1.5}})}},
        {QStringLiteral("D1"), {plane({{0, 40}, {38, 12}, {32, -6.1}, {4, 16}, {0, 1.5}})}},
        {QStringLiteral("T3"),
         {plane({{0, -3}, {24.3, -30}, {23.5, -32.4}, {1, -32.4}, {-6, -4}})}},
        {QStringLiteral("T2"), {plane({{-6, -4}, {1, -32.4}, {-22.5, -32.4}})}},
        {QStringLiteral("T1"),
         {plane({{-6, -4}, {-22.5, -32.4}, {-23.5, -32.4}, {-35, 3.1}, {0, 1.5}, {0, -3}})}},
        {QStringLiteral("PD"), {plane({{0, 33}, {-1, 33}, {-1, 24.5}, {0, 24.5}})}},
        {QStringLiteral("S"),
         {plane({{0, 1.5},
                 {-35, 3.1},
                 {-38, 12.4},
                 {0, 40},
                 {0, 33},
                 {-1, 33},
                 {-1, 24.5},
                 {0, 24.5}})}},
    };
    return method;
}
}  // namespace

// The table is built on the first call, and the reference stays valid for the rest of the run, so
// callers may keep it. The other tables work the same way.
const Method& DuvalZones::Triangle1() {
    static const Method method = makeTriangle1();
    return method;
}

const Method& DuvalZones::Triangle3() {
    static const Method method = makeTriangle3();
    return method;
}

const Method& DuvalZones::Triangle4() {
    static const Method method = makeTriangle4();
    return method;
}

const Method& DuvalZones::Triangle5() {
    static const Method method = makeTriangle5();
    return method;
}

const Method& DuvalZones::Pentagon1() {
    static const Method method = makePentagon1();
    return method;
}

// The position in this array is also the axis number for PentagonAxisDegrees(), so reordering the
// gases would turn their summits away from the zones.
const std::array<DgaGas, 5>& DuvalZones::PentagonAxes() {
    static const std::array<DgaGas, 5> axes{DgaGas::H2, DgaGas::C2H6, DgaGas::CH4, DgaGas::C2H4,
                                            DgaGas::C2H2};
    return axes;
}

double DuvalZones::PentagonAxisDegrees(int axis) {
    // Axis 4 gives 378°, which is the same direction as 18°; sine and cosine need no reduction to
    // one turn.
    return 90.0 + 72.0 * axis;
}

QPointF DuvalZones::TrianglePlane(double top, double right, double /*left*/) {
    static const double height = std::sqrt(3.0) / 2.0;
    // The left share is implied by the other two, as the three add up to 100. Shares of 50, 30 and
    // 20 % give x = 30 + 25 = 55 and y = 50 * 0.866 = 43.3.
    return {right + top / 2.0, top * height};
}
