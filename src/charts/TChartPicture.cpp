#include "charts/TChartPicture.h"

#include <QChart>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QSvgGenerator>

namespace {
constexpr double kScreenDpi = 96.0;
const QSizeF kDefaultSize(1000, 600);
}  // namespace

QSizeF TChartPicture::layoutSizeFor(QChart* chart, QPainter* painter, const QRectF& target,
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

void TChartPicture::Render(QChart* chart, QPainter* painter, const QRectF& target,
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
    chart->resize(size);
    scene->render(painter, target, QRectF(chart->pos(), size), Qt::IgnoreAspectRatio);
    if (borrowed) {
        scene->removeItem(chart);
    } else if (shownSize != size) {
        chart->resize(shownSize);
    }
}

bool TChartPicture::Save(QChart* chart, const QString& fileName, const QSizeF& size) {
    QSizeF pictureSize = size.isEmpty() ? chart->size() : size;
    if (pictureSize.isEmpty()) {
        pictureSize = kDefaultSize;
    }
    const QRectF target(QPointF(0, 0), pictureSize);
    if (QFileInfo(fileName).suffix().compare(QStringLiteral("svg"), Qt::CaseInsensitive) == 0) {
        QSvgGenerator svg;
        svg.setFileName(fileName);
        svg.setSize(pictureSize.toSize());
        svg.setViewBox(target);
        svg.setTitle(chart->title());
        QPainter painter;
        if (!painter.begin(&svg)) {
            return false;
        }
        Render(chart, &painter, target, pictureSize);
        return painter.end();
    }
    QImage image(pictureSize.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    Render(chart, &painter, target, pictureSize);
    painter.end();
    return image.save(fileName, "PNG");
}
