/*
 * Puts one chart on a landscape A4 page and opens it in the report preview, unless a replacement
 * previewer is set. Show looks at the replacement first, so Document is built only on the normal
 * path. The replacement is a single static shared by the whole program and stays until
 * SetPreviewer is called again.
 */
#include "charts/ChartPreview.h"

#include "charts/ChartPicture.h"
#include "platform/ReportPreview.h"

#include <QChart>
#include <QPainter>

namespace {

ChartPreview::Previewer& previewer() {
    static ChartPreview::Previewer instance;
    return instance;
}

// The chart is laid out as on a wide screen, then scaled to the paper.
constexpr double kLayoutWidth = 1100.0;

}  // namespace

void ChartPreview::SetPreviewer(Previewer replacement) {
    previewer() = std::move(replacement);
}

void ChartPreview::Show(QWidget* owner, QChart* chart) {
    if (previewer()) {
        previewer()(owner, chart);
        return;
    }
    ReportPreview::Show(Document(chart), owner);
}

ReportDocument ChartPreview::Document(QChart* chart) {
    ReportDocument document;
    document.Title = chart->title();
    document.PaperSize = QPageSize::A4;
    document.Orientation = QPageLayout::Landscape;
    const QSizeF paper = document.PaperMm();
    const QMarginsF& margins = document.Margins;
    const QRectF area(0, 0, paper.width() - margins.left() - margins.right(),
                      paper.height() - margins.top() - margins.bottom());

    PlacedElement element;
    element.kind = ReportElementKind::Chart;
    element.name = QStringLiteral("Chart");
    element.rect = area;
    element.text = chart->title();
    // The height follows the printable area's shape so scaling does not distort: 277 x 190 mm
    // gives 1100 x about 754.5.
    const QSizeF layout(kLayoutWidth, kLayoutWidth * area.height() / area.width());
    // Drawing happens later, when the page is rendered; the lambda holds only the chart's pointer.
    element.chart = [chart, layout](QPainter& painter, const QRectF& box) {
        ChartPicture::Render(chart, &painter, box, layout);
    };
    ReportPage page(1);
    page.Append(element);
    document.Pages << page;
    return document;
}
