/*
 * Sends finished pages to an output device. PrintOn is the single drawing path, and SavePdf runs
 * it on a writer that fills a memory buffer, so the target file is touched only once the whole PDF
 * exists.
 */
#include "platform/ReportDocument.h"

#include "platform/AppError.h"
#include "platform/ReportPainter.h"
#include "platform/WholeFile.h"

#include <QBuffer>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

namespace {
constexpr int kPdfResolution = 600;  // dots per inch of the PDF's drawing grid
}

QSizeF ReportDocument::PaperMm() const {
    const QSizeF size = QPageSize(PaperSize).size(QPageSize::Millimeter);
    // The page size is given upright: A4 is 210 x 297 mm, and landscape swaps it to 297 x 210.
    return Orientation == QPageLayout::Landscape ? size.transposed() : size;
}

QPageLayout ReportDocument::PageLayout() const {
    return QPageLayout(QPageSize(PaperSize), Orientation, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

void ReportDocument::PrintOn(QPagedPaintDevice& device) const {
    QPainter painter;
    if (!painter.begin(&device)) {
        throw AppError(QStringLiteral("Não foi possível iniciar a impressão do relatório."));
    }
    for (int i = 0; i < Pages.size(); ++i) {
        // The device already stands on its first page, so three pages need two newPage calls.
        if (i > 0) {
            device.newPage();
        }
        ReportPainter::PaintPage(painter, *this, Pages.at(i));
    }
    painter.end();
}

void ReportDocument::SavePdf(const QString& fileName) const {
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setResolution(kPdfResolution);
        writer.setPageLayout(PageLayout());
        writer.setTitle(Title);
        writer.setCreator(QStringLiteral("Leitor de Ensaios Quenara"));
        PrintOn(writer);
    }
    // The bytes are read after the writer is gone; if PrintOn throws, this line is not reached.
    WholeFile::Write(fileName, pdf.data());
}
