#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>

struct PlacedElement;

// Measures placed texts in millimetres, as the painter lays them out, and makes a text fit its
// box: first by wrapping it when the box holds more than one line, then by a smaller font down
// to a readable minimum, and only then by ending it with an ellipsis.
class ReportTextFit {
public:
    static constexpr double kMinFontSize = 5.0;  // points

    // The size the element's text takes: wrapped at `width` mm when it wraps, else one line per
    // line break.
    static QSizeF Measure(const PlacedElement& element, double width);
    // Where the text's ink sits inside the element's box, by its alignment.
    static QRectF InkRect(const PlacedElement& element);
    static bool Fits(const PlacedElement& element);
    // Changes the font size, the wrapping or (last) the text so that it fits.
    static void Fit(PlacedElement& element);
    // The height the text needs when it wraps inside its box's width, at its own size.
    static double WrappedHeight(const PlacedElement& element);

private:
    static bool fitsWithSizes(PlacedElement& element);
    static void elide(PlacedElement& element);
};
