#include "platform/ReportTextFit.h"

#include "platform/Fonts.h"
#include "platform/ReportPage.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QTextDocument>

#include <memory>

namespace {
constexpr double kMmPerInch = 25.4;
// Measured as on a printer: fine enough that hinting does not change the widths.
constexpr int kMeasureDpi = 1200;
constexpr double kDotsPerMm = kMeasureDpi / kMmPerInch;
// Screens hint glyphs a little wider than paper: a text keeps this share of its box free.
constexpr double kWidthSlack = 1.02;
constexpr double kToleranceMm = 0.1;
constexpr double kSizeStep = 0.5;
const QString kEllipsis = QStringLiteral("…");

const QImage& measuringDevice() {
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        const int dotsPerMeter = qRound(kDotsPerMm * 1000.0);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

QFont fontOf(const PlacedElement& element) {
    QFont font;
    Fonts::SetFamily(font, element.fontFamily);
    font.setPointSizeF(element.fontSize);
    font.setBold(element.bold);
    return font;
}

// The metrics of each font measured so far: building a font and its metrics costs more than
// measuring a short text, and a listing measures the same few fonts thousands of times.
const QFontMetricsF& metricsOf(const PlacedElement& element) {
    thread_local QHash<QString, std::shared_ptr<QFontMetricsF>> known;
    const QString key = QStringLiteral("%1|%2|%3")
                            .arg(element.fontFamily)
                            .arg(element.fontSize)
                            .arg(element.bold ? 1 : 0);
    std::shared_ptr<QFontMetricsF>& metrics = known[key];
    if (!metrics) {
        metrics = std::make_shared<QFontMetricsF>(fontOf(element), &measuringDevice());
    }
    return *metrics;
}

bool isText(ReportElementKind kind) {
    switch (kind) {
        case ReportElementKind::Label:
        case ReportElementKind::DataText:
        case ReportElementKind::RichText:
        case ReportElementKind::PrintDate:
        case ReportElementKind::PageNumber:
            return true;
        default:
            return false;
    }
}

QSizeF measureRich(const PlacedElement& element, double widthDots) {
    QTextDocument document;
    document.documentLayout()->setPaintDevice(const_cast<QImage*>(&measuringDevice()));
    document.setDefaultFont(fontOf(element));
    document.setDocumentMargin(0);
    if (element.richHtml.isEmpty()) {
        document.setPlainText(element.text);
    } else {
        document.setHtml(element.richHtml);
    }
    document.setTextWidth(widthDots);
    return {document.idealWidth(), document.size().height()};
}

// A report measures the same texts again and again: each line's texts when the line's height is
// found and again when they are placed and fitted, and the same values on many lines. Plain texts
// are measured once for each font, box width and text (up to kRememberedTexts at a time).
constexpr qsizetype kRememberedTexts = 20000;

QSizeF measurePlain(const PlacedElement& element, double widthDots) {
    thread_local QHash<QString, QSizeF> measured;
    const int flags =
        int(element.alignment) | (element.wordWrap ? Qt::TextWordWrap : Qt::TextSingleLine);
    const QString key = QStringLiteral("%1|%2|%3|%4|%5|")
                            .arg(element.fontFamily)
                            .arg(element.fontSize)
                            .arg(element.bold)
                            .arg(flags)
                            .arg(widthDots, 0, 'f', 2) +
                        element.text;
    if (const auto found = measured.constFind(key); found != measured.cend()) {
        return *found;
    }
    if (measured.size() >= kRememberedTexts) {
        measured.clear();
    }
    const QSizeF size =
        metricsOf(element).boundingRect(QRectF(0, 0, widthDots, 1e7), flags, element.text).size();
    measured.insert(key, size);
    return size;
}
}  // namespace

QSizeF ReportTextFit::Measure(const PlacedElement& element, double width) {
    if (!isText(element.kind) || element.text.isEmpty()) {
        return {};
    }
    const double widthDots = width * kDotsPerMm;
    QSizeF dots;
    if (element.kind == ReportElementKind::RichText) {
        dots = measureRich(element, widthDots);
    } else {
        dots = measurePlain(element, widthDots);
    }
    return dots / kDotsPerMm;
}

QRectF ReportTextFit::InkRect(const PlacedElement& element) {
    const QRectF& box = element.rect;
    const QSizeF size = Measure(element, box.width());
    double left = box.left();
    if (element.kind != ReportElementKind::RichText) {
        if (element.alignment & Qt::AlignRight) {
            left = box.right() - size.width();
        } else if (element.alignment & Qt::AlignHCenter) {
            left = box.center().x() - size.width() / 2;
        }
    }
    double top = box.top();
    if (element.alignment & Qt::AlignBottom) {
        top = box.bottom() - size.height();
    } else if (element.alignment & Qt::AlignVCenter) {
        top = box.center().y() - size.height() / 2;
    }
    return {left, top, size.width(), size.height()};
}

bool ReportTextFit::Fits(const PlacedElement& element) {
    const QSizeF size = Measure(element, element.rect.width() / kWidthSlack);
    return size.width() * kWidthSlack <= element.rect.width() + kToleranceMm &&
           size.height() <= element.rect.height() + kToleranceMm;
}

double ReportTextFit::WrappedHeight(const PlacedElement& element) {
    PlacedElement wrapped = element;
    wrapped.wordWrap = true;
    return Measure(wrapped, element.rect.width() / kWidthSlack).height();
}

void ReportTextFit::Fit(PlacedElement& element) {
    if (!isText(element.kind) || Fits(element)) {
        return;
    }
    if (fitsWithSizes(element)) {
        return;
    }
    // Still too long at the smallest size: the text keeps what its box holds.
    element.richHtml.clear();
    elide(element);
}

bool ReportTextFit::fitsWithSizes(PlacedElement& element) {
    const double designed = element.fontSize;
    const bool wraps = element.wordWrap;
    for (double size = designed; size >= kMinFontSize - 1e-9; size -= kSizeStep) {
        element.fontSize = size;
        element.wordWrap = wraps;
        if (Fits(element)) {
            return true;
        }
        element.wordWrap = true;
        if (Fits(element)) {
            return true;
        }
    }
    element.fontSize = qMin(designed, kMinFontSize);
    element.wordWrap = true;
    return false;
}

void ReportTextFit::elide(PlacedElement& element) {
    const QString full = element.text;
    qsizetype fitting = 0;
    qsizetype low = 0;
    qsizetype high = full.size();
    while (low <= high) {
        const qsizetype middle = (low + high) / 2;
        element.text = full.left(middle).trimmed() + kEllipsis;
        if (Fits(element)) {
            fitting = middle;
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    element.text = full.left(fitting).trimmed() + kEllipsis;
}
