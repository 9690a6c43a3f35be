#pragma once

#include <QList>
#include <QString>

// A limit drawn across a chart: a dashed horizontal line titled with it, and the points that
// fail it (in the chart's point order) drawn in a warning colour.
struct ChartLimit {
    double value = 0;
    QString title;  // "mín 30 kV"
    QList<bool> outside;
};
