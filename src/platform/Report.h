#pragma once

#include "platform/ReportBand.h"
#include "platform/ReportDocument.h"

#include <QDateTime>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Query;

// A report laid out in millimetres: paper, margins and bands of elements. Prepare() runs the
// before-print handlers, walks the dataset and places every printed element on pages (new pages
// repeat the page and column headers); the result is rendered to the preview, a printer or a
// PDF, and read back by tests.
class Report {
public:
    Report();
    virtual ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    QString Title;
    QPageSize::PageSizeId PaperSize = QPageSize::A4;
    QPageLayout::Orientation Orientation = QPageLayout::Portrait;
    QMarginsF Margins{10.0, 10.0, 10.0, 10.0};  // millimetres
    Query* DataSet = nullptr;                   // not owned; one detail band per row
    bool PrintIfEmpty = true;

    ReportBand* AddBand(ReportBandType type, const QString& name, double height);
    ReportBand* Band(const QString& name) const;
    ReportBand* FirstBand(ReportBandType type) const;
    // The element of that name on any band; throws when missing.
    ReportElement* Element(const QString& name) const;

    // The printable width and height inside the margins, in millimetres.
    double PageWidth() const;
    double PageHeight() const;

    // Told after each row of the dataset is placed (rows placed, rows in all); returns false to
    // stop laying out.
    using ProgressHandler = std::function<bool(int placed, int rows)>;
    ProgressHandler OnProgress;

    // Produces the pages. The dataset's rows are read once, from the first to the last, without
    // moving what follows the dataset (it stays on its row); the moment of printing is taken
    // once. A layout stopped by OnProgress gives a document without pages and Cancelled().
    ReportDocument Prepare();
    bool Cancelled() const { return m_cancelled; }

protected:
    // Runs once before the pages are produced.
    virtual void BeforePrepare() {}

private:
    struct Layout;
    void placeBand(Layout& layout, ReportBand& band);
    void startPage(Layout& layout);
    void placeBandsOfType(Layout& layout, ReportBandType type);
    void placeDetails(Layout& layout);
    // The height of a stretching band: enough for each text that wraps.
    double stretchedHeight(Layout& layout, const ReportBand& band);
    void placeElement(Layout& layout, const ReportBand& band, ReportElement& element,
                      double bandHeight);
    // Runs the element's print handler; its box is still relative to its band.
    std::optional<PlacedElement> prepareElement(Layout& layout, const ReportBand& band,
                                                ReportElement& element);
    static void writePageCount(ReportDocument& document);

    std::vector<std::unique_ptr<ReportBand>> m_bands;
    bool m_cancelled = false;
};
