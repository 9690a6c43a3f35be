#pragma once

#include "platform/ReportPage.h"

#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>

class QPagedPaintDevice;

// A produced report: its paper and its pages of placed elements. Rendering reads only this, so
// the preview, the printer and a PDF show the same pages.
class ReportDocument {
public:
    QString Title;
    QPageSize::PageSizeId PaperSize = QPageSize::A4;
    QPageLayout::Orientation Orientation = QPageLayout::Portrait;
    QMarginsF Margins{10.0, 10.0, 10.0, 10.0};  // millimetres
    QList<ReportPage> Pages;

    // The paper in millimetres, turned by the orientation.
    QSizeF PaperMm() const;
    // The page layout for a printer or a PDF writer: the paper and orientation, no margins of its
    // own (the placed elements already sit inside the report's margins).
    QPageLayout PageLayout() const;

    // Draws every page on a printer or PDF writer already set to PageLayout().
    void PrintOn(QPagedPaintDevice& device) const;
    // Writes the pages to a PDF file that appears only when complete; throws, saying why, when it
    // cannot be written (the old file stays).
    void SavePdf(const QString& fileName) const;
};
