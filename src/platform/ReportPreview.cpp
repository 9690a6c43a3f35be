/*
 * Extends Qt's print preview with saving to PDF. The constructor takes over the document, gives
 * the printer the matching page layout and answers each paint request by printing the whole
 * document again. Saving goes from the file name question through the extension check to SavePdf,
 * using the same document as the preview.
 */
#include "platform/ReportPreview.h"

#include "platform/AppError.h"
#include "platform/FileDialog.h"
#include "platform/MessageBoxes.h"

#include <QAction>
#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QToolBar>

#include <memory>

namespace {
// One question shared by all previews, created on first use; while it is empty, askFileName opens
// the file dialog.
ReportPreview::FileNameQuestion& fileNameQuestion() {
    static ReportPreview::FileNameQuestion question;
    return question;
}

QString askFileName(QWidget* parent, const QString& suggested) {
    if (fileNameQuestion()) {
        return fileNameQuestion()(parent, suggested);
    }
    return FileDialog::SaveFileName(parent, QStringLiteral("Salvar PDF"), suggested,
                                    QStringLiteral("Documento PDF (*.pdf)"));
}

QString suggestedFileName(const QString& title) {
    QString name = title.isEmpty() ? QStringLiteral("relatorio") : title;
    // Slashes would be read as folders and the other characters are refused by Windows: "Ensaio
    // 3/4: final" becomes "Ensaio 3-4- final".
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("-"));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(documents.isEmpty() ? QDir::homePath() : documents).filePath(name + ".pdf");
}
}  // namespace

ReportPreview::ReportPreview(ReportDocument document, QWidget* parent)
    : QPrintPreviewDialog(parent), m_document(std::move(document)) {
    // The dialog's own printer, set before the first page is drawn; no margins of its own.
    printer()->setFullPage(true);
    printer()->setPageLayout(m_document.PageLayout());
    printer()->setDocName(m_document.Title);
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(m_document.Title.isEmpty() ? QStringLiteral("Visualizar Impressão")
                                              : m_document.Title);
    connect(this, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* printer) { m_document.PrintOn(*printer); });

    actSavePdf = new QAction(QStringLiteral("Salvar PDF..."), this);
    actSavePdf->setObjectName(QStringLiteral("actSavePdf"));
    actSavePdf->setIcon(QIcon::fromTheme(QStringLiteral("document-save-as")));
    connect(actSavePdf, &QAction::triggered, this, [this] { actSavePdfExecute(); });
    // The toolbar belongs to Qt's dialog and is reached only by searching its children; if none is
    // found, the action is attached to the dialog itself.
    if (auto* toolBar = findChild<QToolBar*>()) {
        toolBar->addSeparator();
        toolBar->addAction(actSavePdf);
        // The toolbar creates this button itself, so it can be named only after the action is
        // added.
        if (QWidget* button = toolBar->widgetForAction(actSavePdf)) {
            button->setObjectName(QStringLiteral("tbSavePdf"));
        }
    } else {
        addAction(actSavePdf);
    }
    resize(1000, 760);
}

ReportPreview::~ReportPreview() = default;

// Passing an empty function brings the file dialog back.
void ReportPreview::SetFileNameQuestion(FileNameQuestion question) {
    fileNameQuestion() = std::move(question);
}

void ReportPreview::actSavePdfExecute() {
    QString fileName = askFileName(this, suggestedFileName(m_document.Title));
    // An empty name means the question was cancelled, so nothing is written.
    if (fileName.isEmpty()) {
        return;
    }
    // "laudo" becomes "laudo.pdf", while "laudo.PDF" stays as typed.
    if (!fileName.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
        fileName += QStringLiteral(".pdf");
    }
    try {
        // A failed save is shown in a message box and the preview stays open, so another name can
        // be tried.
        m_document.SavePdf(fileName);
    } catch (const AppError& error) {
        MessageBoxes::Show({QStringLiteral("Não Conformidade"), error.Message(), BoxIcon::Critical,
                            BoxButtons::Ok});
    }
}

void ReportPreview::Show(ReportDocument document, QWidget* parent) {
    // The preview lives on the stack and owns the document until exec returns.
    ReportPreview preview(std::move(document), parent);
    preview.exec();
}
