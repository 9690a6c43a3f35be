#include "platform/TReportPreview.h"

#include "platform/EAppError.h"
#include "platform/MessageBoxes.h"
#include "platform/TFileDialog.h"

#include <QAction>
#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QToolBar>

#include <memory>

namespace {
TReportPreview::FileNameQuestion& fileNameQuestion() {
    static TReportPreview::FileNameQuestion question;
    return question;
}

QString askFileName(QWidget* parent, const QString& suggested) {
    if (fileNameQuestion()) {
        return fileNameQuestion()(parent, suggested);
    }
    return TFileDialog::SaveFileName(parent, QStringLiteral("Salvar PDF"), suggested,
                                     QStringLiteral("Documento PDF (*.pdf)"));
}

QString suggestedFileName(const QString& title) {
    QString name = title.isEmpty() ? QStringLiteral("relatorio") : title;
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("-"));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(documents.isEmpty() ? QDir::homePath() : documents).filePath(name + ".pdf");
}
}  // namespace

TReportPreview::TReportPreview(TReportDocument document, QWidget* parent)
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
    if (auto* toolBar = findChild<QToolBar*>()) {
        toolBar->addSeparator();
        toolBar->addAction(actSavePdf);
        if (QWidget* button = toolBar->widgetForAction(actSavePdf)) {
            button->setObjectName(QStringLiteral("tbSavePdf"));
        }
    } else {
        addAction(actSavePdf);
    }
    resize(1000, 760);
}

TReportPreview::~TReportPreview() = default;

void TReportPreview::SetFileNameQuestion(FileNameQuestion question) {
    fileNameQuestion() = std::move(question);
}

void TReportPreview::actSavePdfExecute() {
    QString fileName = askFileName(this, suggestedFileName(m_document.Title));
    if (fileName.isEmpty()) {
        return;
    }
    if (!fileName.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
        fileName += QStringLiteral(".pdf");
    }
    try {
        m_document.SavePdf(fileName);
    } catch (const EAppError& error) {
        MessageBoxes::Show({QStringLiteral("Não Conformidade"), error.Message(), BoxIcon::Critical,
                            BoxButtons::Ok});
    }
}

void TReportPreview::Show(TReportDocument document, QWidget* parent) {
    TReportPreview preview(std::move(document), parent);
    preview.exec();
}
