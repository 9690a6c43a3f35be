#pragma once

#include <QBrush>
#include <QList>
#include <QPen>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QChart;
class QPainter;

// Draws a chart onto any painter (printer, PDF, picture) and saves it as a PNG or SVG file.
// The chart may be shown in a view or stand alone (as built for a report). On paper the legend
// is laid out in as many rows as its entries need, each entry whole, below the chart.
class ChartPicture {
public:
    // An entry of the drawn legend: its text and the look of its series.
    struct LegendEntry {
        QString label;
        QPen pen;
        QBrush brush;
        bool line = false;  // a line's sample rather than a bar's square
    };
    // One row of the drawn legend and its width in layout pixels.
    struct LegendRow {
        QList<LegendEntry> entries;
        double width = 0;
    };
    // The rows of the legend of `chart` drawn `width` layout pixels wide.
    static QList<LegendRow> LegendRows(QChart* chart, double width);

    // Lays the chart out at `layoutSize` (in screen pixels; fonts keep their size relative to
    // it) and scales the drawing into `target`. An empty layout size uses the chart's current
    // size, or the target's size in screen pixels when the chart has none.
    static void Render(QChart* chart, QPainter* painter, const QRectF& target,
                       const QSizeF& layoutSize = QSizeF());

    // Writes the chart at its current size (or `size` when given); the file's suffix chooses the
    // kind: ".svg" a vector picture, anything else PNG. The file appears only when complete;
    // throws AppError saying why it cannot be written (the old file stays).
    static void Save(QChart* chart, const QString& fileName, const QSizeF& size = QSizeF());

private:
    static double legendHeight(int rows);
    static void paintLegend(const QChart* chart, QPainter* painter, const QList<LegendRow>& rows,
                            double top, double width);
    static QSizeF layoutSizeFor(QChart* chart, QPainter* painter, const QRectF& target,
                                const QSizeF& requested);
};
