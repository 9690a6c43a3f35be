#pragma once

#include <QColor>
#include <QString>

// The mark drawn at each point of a line series.
enum class PointerStyle { None, Rectangle, Triangle, Diamond };

// What one series of a chart draws: its name, legend title, value column and look.
struct ChartSeriesDef {
    QString name;    // object name of the series, e.g. "LineSeries14"
    QString title;   // legend text
    QString column;  // the dataset column of the values
    QColor color;    // an invalid colour takes the first palette colour no other series uses
    PointerStyle pointer = PointerStyle::None;
    int pointerSize = 4;  // half the mark's width in pixels ("3 x 3" is 3)
    Qt::PenStyle lineStyle = Qt::SolidLine;
};
