/*
 * Lays a report's bands out on pages, from top to bottom, and returns the finished document.
 * Prepare() drives the work: it starts a page with its headers, places the detail bands for each
 * row of the data set, adds the summary bands, and finally fills in the page count. A Layout
 * passed from step to step carries the document and the height used so far. Each band goes through
 * placeBand(), which decides on printing, height and page breaks before its elements are placed.
 */
#include "platform/Report.h"

#include "platform/AppError.h"
#include "platform/Clock.h"
#include "platform/DisplayFormat.h"
#include "platform/Query.h"
#include "platform/ReportTextFit.h"
#include "platform/RtfText.h"

// The state of one Prepare() run, kept out of Report so that each run starts from an empty
// document.
struct Report::Layout {
    ReportDocument document;
    QString printDate;
    double y = 0;             // millimetres used on the current page
    double headerBottom = 0;  // where the current page's headers end
};

namespace {
constexpr double kFitTolerance = 0.01;  // millimetres of rounding a band may overrun
// Stands in a page number's text until the last page exists, since the total is unknown while
// pages are being laid out.
const QString kPageCountMark = QStringLiteral("%2");

// The date in the short format, a blank and the long time; the time is left out at midnight.
QString printMoment(const QDateTime& now) {
    QString text = DisplayFormat::FormatDateTime(QStringLiteral("dd/mm/yyyy"), now);
    if (now.time() != QTime(0, 0)) {
        text += QLatin1Char(' ') + DisplayFormat::FormatDateTime(QStringLiteral("hh:nn:ss"), now);
    }
    return text;
}
}  // namespace

Report::Report() = default;
Report::~Report() = default;

// Bands print in the order they were added within their type. Each is held by its own pointer, so
// the returned address stays valid as more bands are added.
ReportBand* Report::AddBand(ReportBandType type, const QString& name, double height) {
    m_bands.push_back(std::make_unique<ReportBand>(type, name, height));
    return m_bands.back().get();
}

ReportBand* Report::Band(const QString& name) const {
    for (const auto& band : m_bands) {
        if (band->Name == name) {
            return band.get();
        }
    }
    throw AppError(QStringLiteral("Banda de relatório não encontrada: %1").arg(name));
}

ReportBand* Report::FirstBand(ReportBandType type) const {
    for (const auto& band : m_bands) {
        if (band->Type == type) {
            return band.get();
        }
    }
    return nullptr;
}

ReportElement* Report::Element(const QString& name) const {
    for (const auto& band : m_bands) {
        if (ReportElement* element = band->Find(name)) {
            return element;
        }
    }
    throw AppError(QStringLiteral("Elemento de relatório não encontrado: %1").arg(name));
}

// Landscape swaps the paper's sides before the margins come off: A4 with margins of 10 mm gives
// 210 - 20 = 190 upright and 297 - 20 = 277 in landscape.
double Report::PageWidth() const {
    const QSizeF paper = QPageSize(PaperSize).size(QPageSize::Millimeter);
    const double width = Orientation == QPageLayout::Landscape ? paper.height() : paper.width();
    return width - Margins.left() - Margins.right();
}

double Report::PageHeight() const {
    const QSizeF paper = QPageSize(PaperSize).size(QPageSize::Millimeter);
    const double height = Orientation == QPageLayout::Landscape ? paper.width() : paper.height();
    return height - Margins.top() - Margins.bottom();
}

ReportDocument Report::Prepare() {
    m_cancelled = false;
    // Runs before title, paper and margins are copied, so changes it makes to them reach the
    // document.
    BeforePrepare();
    Layout layout;
    layout.document.Title = Title;
    layout.document.PaperSize = PaperSize;
    layout.document.Orientation = Orientation;
    layout.document.Margins = Margins;
    layout.printDate = printMoment(Clock::Now());

    // An empty data set then yields a document without pages, not a page with headers alone.
    if (!PrintIfEmpty && DataSet != nullptr && (!DataSet->Active() || DataSet->IsEmpty())) {
        return std::move(layout.document);
    }
    startPage(layout);
    placeDetails(layout);
    if (m_cancelled) {
        // Cancelling discards the pages already laid out, so the caller never receives a partial
        // report.
        layout.document.Pages.clear();
        return std::move(layout.document);
    }
    for (const auto& band : m_bands) {
        if (band->Type == ReportBandType::Summary) {
            placeBand(layout, *band);
        }
    }
    writePageCount(layout.document);
    // The document is a member of a local object, which a plain return would copy; hence the
    // explicit move.
    return std::move(layout.document);
}

void Report::writePageCount(ReportDocument& document) {
    const QString count = QString::number(document.Pages.size());
    for (ReportPage& page : document.Pages) {
        page.ForEachElement([&count](PlacedElement& element) {
            if (element.kind == ReportElementKind::PageNumber) {
                element.text.replace(kPageCountMark, count);
            }
        });
    }
}

// Header bands are exempt from the page break in placeBand(), so placing them here cannot start
// another page. The bottom they reach is what placeBand() later compares with to tell whether the
// page holds anything else.
void Report::startPage(Layout& layout) {
    layout.document.Pages.append(ReportPage(layout.document.Pages.size() + 1));
    layout.y = 0;
    placeBandsOfType(layout, ReportBandType::PageHeader);
    placeBandsOfType(layout, ReportBandType::ColumnHeader);
    layout.headerBottom = layout.y;
}

void Report::placeBandsOfType(Layout& layout, ReportBandType type) {
    for (const auto& band : m_bands) {
        if (band->Type == type) {
            placeBand(layout, *band);
        }
    }
}

void Report::placeDetails(Layout& layout) {
    std::vector<ReportBand*> details;
    for (const auto& band : m_bands) {
        if (band->Type == ReportBandType::Detail) {
            details.push_back(band.get());
        }
    }
    // Without a data set the detail bands print once, as fixed content.
    if (DataSet == nullptr) {
        for (ReportBand* band : details) {
            placeBand(layout, *band);
        }
        return;
    }
    if (!DataSet->Active()) {
        return;
    }
    const int rows = DataSet->RecordCount();
    int placed = 0;
    // The detail bands print together for each row, in their order of adding. Progress is reported
    // after the row is placed, and a false answer stops the loop and marks the run as cancelled.
    DataSet->ForEachRowQuietly([&] {
        for (ReportBand* band : details) {
            placeBand(layout, *band);
        }
        ++placed;
        m_cancelled = OnProgress && !OnProgress(placed, rows);
        return !m_cancelled;
    });
}

void Report::placeBand(Layout& layout, ReportBand& band) {
    // Enabled is only the starting value: BeforePrint can turn a disabled band on or an enabled
    // one off. It runs before the height is read, so a height it sets takes effect.
    bool print = band.Enabled;
    if (band.BeforePrint) {
        band.BeforePrint(band, print);
    }
    if (!print) {
        return;
    }
    const bool header =
        band.Type == ReportBandType::PageHeader || band.Type == ReportBandType::ColumnHeader;
    const double height = band.Stretch ? stretchedHeight(layout, band) : band.Height;
    // A band that does not fit goes to a new page, unless the page holds only its headers: a band
    // taller than a page is then cut at the page's edge instead of starting pages forever.
    if (!header && layout.y + height > PageHeight() + kFitTolerance &&
        layout.y > layout.headerBottom) {
        startPage(layout);
    }
    for (const auto& element : band.Elements()) {
        placeElement(layout, band, *element, height);
    }
    layout.y += height;
}

// Finds the height at which the wrapped texts fit, keeping the gap below each element. In a band
// of 10, an element from 2 to 7 leaves 3 below; if its text wraps to 12, the band grows to 2 + 12
// + 3 = 17. It never shrinks below the band's own height. The elements are prepared here just to
// be measured, so OnPrint runs again when they are placed.
double Report::stretchedHeight(Layout& layout, const ReportBand& band) {
    double height = band.Height;
    for (const auto& element : band.Elements()) {
        const std::optional<PlacedElement> placed = prepareElement(layout, band, *element);
        if (placed && !ReportTextFit::Fits(*placed)) {
            const double below = band.Height - element->Rect.bottom();
            height =
                qMax(height, element->Rect.top() + ReportTextFit::WrappedHeight(*placed) + below);
        }
    }
    return height;
}

void Report::placeElement(Layout& layout, const ReportBand& band, ReportElement& element,
                          double bandHeight) {
    std::optional<PlacedElement> prepared = prepareElement(layout, band, element);
    if (!prepared) {
        return;
    }
    PlacedElement& placed = *prepared;
    // In a grown band, a text too wide for its line wraps into the room the band gained.
    if (bandHeight > band.Height && !ReportTextFit::Fits(placed)) {
        placed.wordWrap = true;
        // The element gains what the band gained: 5 high in a band grown from 10 to 17 becomes 12.
        placed.rect.setHeight(placed.rect.height() + bandHeight - band.Height);
    }
    // Nothing is drawn below the band's own bottom edge or outside the printable area.
    const QRectF bandArea(0, layout.y, PageWidth(), qMin(bandHeight, PageHeight() - layout.y));
    // A line has no height, so its rectangle would count as empty in the intersection used for
    // other elements; only its vertical position is checked.
    if (element.Kind == ReportElementKind::Line) {
        placed.rect =
            QRectF(placed.rect.left(), placed.rect.top() + layout.y, placed.rect.width(), 0);
        if (placed.rect.top() > bandArea.bottom()) {
            return;
        }
    } else {
        placed.rect = placed.rect.translated(0, layout.y).intersected(bandArea);
        if (placed.rect.isEmpty()) {
            return;
        }
    }
    // Comes after clipping, so that the text is fitted to the rectangle that is really left.
    ReportTextFit::Fit(placed);
    layout.document.Pages.last().Append(placed);
}

// Builds an element's final content, with its rectangle still relative to the band; placeElement()
// moves it to the page. OnPrint can change the text and the decision to print, and an empty result
// means the element is skipped.
std::optional<PlacedElement> Report::prepareElement(Layout& layout, const ReportBand& band,
                                                    ReportElement& element) {
    const int pageNumber = layout.document.Pages.size();
    QString text = element.TextToPrint(layout.printDate, pageNumber);
    bool print = element.Enabled;
    if (element.OnPrint) {
        element.OnPrint(element, text, print);
    }
    if (!print) {
        return std::nullopt;
    }
    PlacedElement placed;
    placed.kind = element.Kind;
    placed.name = element.Name;
    placed.band = band.Name;
    placed.rect = element.Rect;  // within the band
    placed.text = text;
    // The handler's text is what gets tested, so it may supply RTF itself. The plain text is kept
    // beside the HTML, and text that is not RTF passes through unchanged.
    if (element.Kind == ReportElementKind::RichText && RtfText::IsRtf(text)) {
        const RtfText::Result rich = RtfText::Read(text);
        placed.text = rich.plain;
        placed.richHtml = rich.html;
    }
    placed.fontFamily = element.FontFamily;
    placed.fontSize = element.FontSize;
    placed.bold = element.Bold;
    placed.fontColor = element.FontColor;
    placed.background = element.Color;
    placed.outline = element.OutlineColor;
    placed.alignment = element.Alignment;
    placed.wordWrap = element.WordWrap;
    placed.tag = element.Tag;
    placed.picture = element.Picture;
    placed.chart = element.ChartPainter;
    if (element.Kind == ReportElementKind::Chart) {
        placed.text = element.ChartTitle;
    }
    return placed;
}
