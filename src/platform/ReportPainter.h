#pragma once

#include <QRectF>

class QPainter;
class ReportDocument;
class ReportPage;
struct PlacedElement;

// Draws placed elements with a painter, converting millimetres to the device's own resolution:
// the same pages on screen, on a printer and in a PDF. Every element is clipped to its box.
class ReportPainter {
public:
    static void PaintPage(QPainter& painter, const ReportDocument& document,
                          const ReportPage& page);

private:
    static void paintElement(QPainter& painter, const PlacedElement& element, double dotsPerMm);
    static void paintText(QPainter& painter, const PlacedElement& element, const QRectF& box);
    static void paintRichText(QPainter& painter, const PlacedElement& element, const QRectF& box);
};
