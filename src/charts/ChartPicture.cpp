#include "charts/ChartPicture.h"

#include "platform/WholeFile.h"

#include <QAbstractSeries>
#include <QBuffer>
#include <QChart>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QPaintDevice>
#include <QPainter>
#include <QSvgGenerator>
#include <QXYSeries>

namespace {
constexpr double kScreenDpi = 96.0;
const QSizeF kDefaultSize(1000, 600);
constexpr double kMarkerWidth = 18.0;  // a line's sample, or a bar's square
constexpr double kMarkerGap = 5.0;
constexpr double kEntryGap = 16.0;
constexpr double kLegendPadding = 6.0;

// The legend's font in layout pixels, so that it scales with the drawing like the chart's.
QFont legendFont(const QChart* chart) {
    QFont font = chart->legend()->font();
    if (font.pointSizeF() > 0) {
        font.setPixelSize(qRound(font.pointSizeF() * kScreenDpi / 72.0));
    }
    return font;
}

double entryWidth(const QFontMetricsF& metrics, const QString& label) {
    return kMarkerWidth + kMarkerGap + metrics.horizontalAdvance(label);
}
}  // namespace

QList<ChartPicture::LegendRow> ChartPicture::LegendRows(QChart* chart, double width) {
    QList<LegendRow> rows;
    if (!chart->legend()->isVisible()) {
        return rows;
    }
    const QFontMetricsF metrics(legendFont(chart));
    for (QLegendMarker* marker : chart->legend()->markers()) {
        // A chart not yet laid out hides its markers: the series tell what the legend shows.
        if (marker->series() == nullptr || !marker->series()->isVisible()) {
            continue;
        }
        LegendEntry entry{marker->label(), marker->pen(), marker->brush(), false};
        if (auto* line = qobject_cast<QXYSeries*>(marker->series())) {
            entry.pen = line->pen();
            entry.line = true;
        }
        const double entryPixels = entryWidth(metrics, entry.label);
        if (rows.isEmpty() || rows.last().width + kEntryGap + entryPixels > width) {
            rows.append(LegendRow{{entry}, entryPixels});
        } else {
            rows.last().entries << entry;
            rows.last().width += kEntryGap + entryPixels;
        }
    }
    return rows;
}

double ChartPicture::legendHeight(int rows) {
    return rows == 0 ? 0.0 : rows * kScreenDpi / 4.0 + 2 * kLegendPadding;
}

void ChartPicture::paintLegend(const QChart* chart, QPainter* painter, const QList<LegendRow>& rows,
                               double top, double width) {
    const QFont font = legendFont(chart);
    const QFontMetricsF metrics(font);
    const double rowHeight = legendHeight(1) - 2 * kLegendPadding;
    painter->setFont(font);
    double y = top + kLegendPadding;
    for (const LegendRow& row : rows) {
        double x = (width - row.width) / 2;
        const double middle = y + rowHeight / 2;
        for (const LegendEntry& entry : row.entries) {
            if (entry.line) {
                QPen pen = entry.pen;
                pen.setWidthF(qMax(2.0, pen.widthF()));
                painter->setPen(pen);
                painter->drawLine(QPointF(x, middle), QPointF(x + kMarkerWidth, middle));
            } else {
                painter->setPen(entry.pen);
                painter->setBrush(entry.brush);
                painter->drawRect(QRectF(x + 4, middle - 5, 10, 10));
            }
            painter->setPen(chart->legend()->labelColor());
            const double textLeft = x + kMarkerWidth + kMarkerGap;
            painter->drawText(QRectF(textLeft, y, width - textLeft, rowHeight),
                              Qt::AlignLeft | Qt::AlignVCenter, entry.label);
            x += entryWidth(metrics, entry.label) + kEntryGap;
        }
        y += rowHeight;
    }
}

QSizeF ChartPicture::layoutSizeFor(QChart* chart, QPainter* painter, const QRectF& target,
                                   const QSizeF& requested) {
    if (!requested.isEmpty()) {
        return requested;
    }
    if (!chart->size().isEmpty() && chart->scene() != nullptr) {
        return chart->size();
    }
    const QPaintDevice* device = painter->device();
    const double dpi =
        device != nullptr && device->logicalDpiX() > 0 ? device->logicalDpiX() : kScreenDpi;
    return target.size() * (kScreenDpi / dpi);
}

void ChartPicture::Render(QChart* chart, QPainter* painter, const QRectF& target,
                          const QSizeF& layoutSize) {
    const QSizeF size = layoutSizeFor(chart, painter, target, layoutSize);
    QGraphicsScene* scene = chart->scene();
    // A chart of a view keeps its scene; a stand-alone chart borrows one for the drawing.
    QGraphicsScene ownScene;
    const bool borrowed = scene == nullptr;
    if (borrowed) {
        scene = &ownScene;
        scene->addItem(chart);
    }
    const QSizeF shownSize = chart->size();
    const bool legendShown = chart->legend()->isVisible();
    const QList<LegendRow> rows = LegendRows(chart, size.width());
    const QSizeF chartSize(size.width(), size.height() - legendHeight(rows.size()));
    // The chart's own legend keeps one row and cuts what does not fit: this one wraps.
    chart->legend()->setVisible(false);
    chart->resize(chartSize);
    const double scaleY = target.height() / size.height();
    scene->render(painter,
                  QRectF(target.topLeft(), QSizeF(target.width(), chartSize.height() * scaleY)),
                  QRectF(chart->pos(), chartSize), Qt::IgnoreAspectRatio);
    painter->save();
    painter->translate(target.topLeft());
    painter->scale(target.width() / size.width(), scaleY);
    paintLegend(chart, painter, rows, chartSize.height(), size.width());
    painter->restore();
    chart->legend()->setVisible(legendShown);
    if (borrowed) {
        scene->removeItem(chart);
    } else if (chart->size() != shownSize) {
        chart->resize(shownSize);
    }
}

void ChartPicture::Save(QChart* chart, const QString& fileName, const QSizeF& size) {
    QSizeF pictureSize = size.isEmpty() ? chart->size() : size;
    if (pictureSize.isEmpty()) {
        pictureSize = kDefaultSize;
    }
    const QRectF target(QPointF(0, 0), pictureSize);
    QBuffer picture;
    picture.open(QIODevice::WriteOnly);
    if (QFileInfo(fileName).suffix().compare(QStringLiteral("svg"), Qt::CaseInsensitive) == 0) {
        QSvgGenerator svg;
        svg.setOutputDevice(&picture);
        svg.setSize(pictureSize.toSize());
        svg.setViewBox(target);
        svg.setTitle(chart->title());
        QPainter painter(&svg);
        Render(chart, &painter, target, pictureSize);
    } else {
        QImage image(pictureSize.toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        Render(chart, &painter, target, pictureSize);
        painter.end();
        image.save(&picture, "PNG");
    }
    WholeFile::Write(fileName, picture.data());
}
