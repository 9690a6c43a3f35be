#pragma once

#include "dga/DgaSample.h"
#include "dga/DuvalZones.h"

#include <QPointF>
#include <QString>

#include <optional>

// Places a result on a Duval triangle or pentagon and names its zone. A point exactly on the
// line between two zones belongs to the zone listed first in DuvalZones (the more severe fault).
// No zone (empty) when a gas of the method was not measured or all of them are zero.
class DuvalMethod {
public:
    struct Reading {
        QString Zone;
        std::optional<QPointF> Point;
        QString Reason;
    };

    static Reading Classify(const DuvalZones::Method& method, const DgaSample& sample,
                            bool withReason = true);
    static std::optional<QPointF> PointOf(const DuvalZones::Method& method,
                                          const DgaSample& sample);
    // Empty when the point lies in no zone.
    static QString ZoneAt(const DuvalZones::Method& method, const QPointF& point);

    // The pentagon's point: the centroid of the polygon whose summits lie on the five axes at the
    // gases' shares in %.
    static QPointF PentagonCentroid(const std::array<double, 5>& shares);

private:
    static std::optional<QPointF> trianglePoint(const DuvalZones::Method& method,
                                                const DgaSample& sample, QString* shares);
    static std::optional<QPointF> pentagonPoint(const DgaSample& sample, QString* shares);
};
