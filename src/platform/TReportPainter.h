#pragma once

#include <QRectF>

class QPainter;
class TReportDocument;
class TReportPage;
struct TPlacedElement;

// Draws placed elements with a painter, converting millimetres to the device's own resolution:
// the same pages on screen, on a printer and in a PDF. Every element is clipped to its box.
class TReportPainter {
public:
    static void PaintPage(QPainter& painter, const TReportDocument& document,
                          const TReportPage& page);

private:
    static void paintElement(QPainter& painter, const TPlacedElement& element, double dotsPerMm);
    static void paintText(QPainter& painter, const TPlacedElement& element, const QRectF& box);
    static void paintRichText(QPainter& painter, const TPlacedElement& element, const QRectF& box);
};
