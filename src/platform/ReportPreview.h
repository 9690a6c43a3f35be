#pragma once

#include "platform/ReportDocument.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

#include <functional>

class QAction;

// The print preview of a produced report: Qt's preview with its printing, and beside it
// "Salvar PDF..." (a client mails PDFs more often than it prints).
class ReportPreview : public QPrintPreviewDialog {
    Q_OBJECT

public:
    ReportPreview(ReportDocument document, QWidget* parent = nullptr);
    ~ReportPreview() override;

    const ReportDocument& Document() const { return m_document; }
    QAction* actSavePdf;

    // Asks for a file name (tests replace the question) and writes the PDF.
    using FileNameQuestion = std::function<QString(QWidget* parent, const QString& suggested)>;
    static void SetFileNameQuestion(FileNameQuestion question);
    void actSavePdfExecute();

    // Shows a document modally; returns when the preview is closed.
    static void Show(ReportDocument document, QWidget* parent);

private:
    ReportDocument m_document;
};
