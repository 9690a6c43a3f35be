#include "charts/TChartPreview.h"

#include "charts/TChartPicture.h"
#include "platform/ReportPreview.h"

#include <QChart>
#include <QPainter>

namespace {

TChartPreview::Previewer& previewer() {
    static TChartPreview::Previewer instance;
    return instance;
}

// The chart is laid out as on a wide screen, then scaled to the paper.
constexpr double kLayoutWidth = 1100.0;

}  // namespace

void TChartPreview::SetPreviewer(Previewer replacement) {
    previewer() = std::move(replacement);
}

void TChartPreview::Show(QWidget* owner, QChart* chart) {
    if (previewer()) {
        previewer()(owner, chart);
        return;
    }
    ReportPreview::Show(Document(chart), owner);
}

ReportDocument TChartPreview::Document(QChart* chart) {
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
    const QSizeF layout(kLayoutWidth, kLayoutWidth * area.height() / area.width());
    element.chart = [chart, layout](QPainter& painter, const QRectF& box) {
        TChartPicture::Render(chart, &painter, box, layout);
    };
    ReportPage page(1);
    page.Append(element);
    document.Pages << page;
    return document;
}
