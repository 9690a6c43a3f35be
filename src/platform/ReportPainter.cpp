/*
 * Paints one produced page on whatever device the painter is open on. PaintPage works out the
 * scale and moves the origin to the margins, then hands over the elements in list order, so later
 * ones cover earlier ones. Each element is scaled, clipped and drawn by kind between a save and a
 * restore, which keeps its pen, font, clip and translation from reaching the next.
 */
#include "platform/ReportPainter.h"

#include "platform/Fonts.h"
#include "platform/ReportDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QPaintDevice>
#include <QPainter>
#include <QTextDocument>

namespace {
constexpr double kMmPerInch = 25.4;
constexpr double kHairlineMm = 0.2;

QFont fontOf(const PlacedElement& element) {
    QFont font;
    Fonts::SetFamily(font, element.fontFamily);
    font.setPointSizeF(element.fontSize);
    font.setBold(element.bold);
    return font;
}

QPen outlinePen(const QColor& color, double dotsPerMm) {
    QPen pen(color);
    // At 600 dots per inch 0.2 mm is about 4.7 dots; at 96 it would be about 0.76, so it is raised
    // to 1.
    pen.setWidthF(qMax(1.0, kHairlineMm * dotsPerMm));
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}
}  // namespace

void ReportPainter::PaintPage(QPainter& painter, const ReportDocument& document,
                              const ReportPage& page) {
    // At 600 dots per inch this is about 23.6, so a 10 mm margin moves the origin by about 236
    // dots.
    const double dotsPerMm = painter.device()->logicalDpiX() / kMmPerInch;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Element boxes count from the printable area, so the margins are added here and the device
    // must bring none of its own, or the page would shift twice.
    painter.translate(document.Margins.left() * dotsPerMm, document.Margins.top() * dotsPerMm);
    for (const PlacedElement& element : page.Elements()) {
        paintElement(painter, element, dotsPerMm);
    }
    painter.restore();
}

void ReportPainter::paintElement(QPainter& painter, const PlacedElement& element,
                                 double dotsPerMm) {
    const QRectF box(element.rect.left() * dotsPerMm, element.rect.top() * dotsPerMm,
                     element.rect.width() * dotsPerMm, element.rect.height() * dotsPerMm);
    painter.save();
    // Outlines are centred on the box's edges: the clip leaves room for their outer half.
    const double outline = qMax(1.0, kHairlineMm * dotsPerMm);
    painter.setClipRect(box.adjusted(-outline, -outline, outline, outline));
    switch (element.kind) {
        case ReportElementKind::Shape:
            painter.setPen(outlinePen(element.outline, dotsPerMm));
            // An invalid colour means no fill, so the brush is switched off instead of being built
            // from it.
            painter.setBrush(element.background.isValid() ? QBrush(element.background)
                                                          : QBrush(Qt::NoBrush));
            painter.drawRect(box);
            break;
        case ReportElementKind::Line:
            painter.setPen(outlinePen(element.outline, dotsPerMm));
            painter.drawLine(box.topLeft(), box.topRight());
            break;
        case ReportElementKind::Image:
            if (!element.picture.isNull()) {
                painter.drawImage(box, element.picture);
            }
            break;
        case ReportElementKind::Chart:
            // Calling an empty std::function would throw; a chart without a painter leaves its box
            // blank.
            if (element.chart) {
                element.chart(painter, box);
            }
            break;
        case ReportElementKind::RichText:
            paintRichText(painter, element, box);
            break;
        default:
            paintText(painter, element, box);
            break;
    }
    painter.restore();
}

void ReportPainter::paintText(QPainter& painter, const PlacedElement& element, const QRectF& box) {
    if (element.background.isValid()) {
        painter.fillRect(box, element.background);
    }
    painter.setFont(fontOf(element));
    painter.setPen(element.fontColor);
    // ReportTextFit measures with these same flags and font settings; a change on one side only
    // would make fitted texts overflow or wrap differently.
    const int flags =
        int(element.alignment) | (element.wordWrap ? Qt::TextWordWrap : Qt::TextSingleLine);
    painter.drawText(box, flags, element.text);
}

void ReportPainter::paintRichText(QPainter& painter, const PlacedElement& element,
                                  const QRectF& box) {
    if (element.background.isValid()) {
        painter.fillRect(box, element.background);
    }
    QTextDocument document;
    // Makes point sizes follow the target's resolution; otherwise the layout would not match a box
    // given in device dots.
    document.documentLayout()->setPaintDevice(painter.device());
    document.setDefaultFont(fontOf(element));
    document.setDocumentMargin(0);
    // The HTML is also empty after ReportTextFit has shortened a text, and then the shortened
    // plain text is what must appear.
    if (element.richHtml.isEmpty()) {
        document.setPlainText(element.text);
    } else {
        document.setHtml(element.richHtml);
    }
    document.setTextWidth(box.width());
    // The layout draws from its own origin, so the painter moves to the box's corner and the clip
    // below starts at 0, 0. That clip replaces the wider one set in paintElement and cuts the text
    // at the box itself.
    painter.translate(box.topLeft());
    QAbstractTextDocumentLayout::PaintContext context;
    // Applies to text whose HTML sets no colour of its own.
    context.palette.setColor(QPalette::Text, element.fontColor);
    context.clip = QRectF(0, 0, box.width(), box.height());
    painter.setClipRect(context.clip);
    document.documentLayout()->draw(&painter, context);
}
