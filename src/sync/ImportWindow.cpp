/*
 * Builds the import dialog and runs one file import from start to end inside the handler of its
 * import action. The import's signals leave position, maximum and step text in members, and a
 * shared timer decides when these reach the widgets, while log lines go straight to the memo.
 * actimportExecute locks the commands, lets runImport do the blocking call, clears the running
 * state and hands the result to showEnd. The stop action reaches the import through
 * m_runningImport, which is set just while that local object may be used.
 */
#include "sync/ImportWindow.h"

#include "sync/DigestList.h"

#include "app/ErrorGuard.h"
#include "app/Helpers.h"
#include "platform/ActionButton.h"
#include "platform/FilenameEdit.h"
#include "platform/Help.h"
#include "platform/MessageBoxes.h"
#include "sync/FileImport.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
constexpr int kHelpContext = 241;
// Painting the progress on every line or sample made the import several times slower than the
// command line: the window shows it at most this often.
constexpr int kDisplayIntervalMs = 50;
}  // namespace

// Actions come before the buttons built on them, and actCancel is not made here but comes from the
// base class. Widgets get a Qt parent, directly or through addTab, so nothing here needs deleting
// by hand.
ImportWindow::ImportWindow(QWidget* parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("SyncFile"));
    setWindowTitle(QStringLiteral("Atualização"));
    Label1->setText(QStringLiteral("Importação de Análises"));
    Label2->setText(QStringLiteral("Importa de ensaios registrados em arquivos texto."));
    SetPicture(90);

    actimport = NewAction(QStringLiteral("actimport"), QStringLiteral("Importar"), 90,
                          QKeySequence(), [this] { actimportExecute(); });
    // No file is chosen yet. FilenameEdit1Change enables the action once the edit gives a name,
    // and disables it again when the name is emptied.
    actimport->setEnabled(false);
    actStop = NewAction(QStringLiteral("actStop"), QStringLiteral("Cancelar"), 301, QKeySequence(),
                        [this] { actStopExecute(); });
    actStop->setEnabled(false);
    actHelp = NewAction(QStringLiteral("actHelp"), QStringLiteral("Ajuda..."), 175,
                        QKeySequence(Qt::Key_F1), [this] { actHelpExecute(); });

    PageControl1 = new QTabWidget(Body());
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet1, QStringLiteral("Progresso da Importação"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Log"));

    GroupBox1 = new QGroupBox(QStringLiteral(" Arquivo a Importar "), TabSheet1);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    FilenameEdit1 = new FilenameEdit(GroupBox1);
    FilenameEdit1->setObjectName(QStringLiteral("FilenameEdit1"));
    FilenameEdit1->SetDialogTitle(QStringLiteral("Arquivo a Importar"));
    FilenameEdit1->SetFilter(QStringLiteral("Arquivos texto (*.txt *.sql);;Todos os arquivos (*)"));
    (new QVBoxLayout(GroupBox1))->addWidget(FilenameEdit1);
    // Qt does not support exceptions leaving a slot, so the handler runs within ErrorGuard::Run.
    // The memo's textChanged below is wired the same way.
    connect(FilenameEdit1, &QLineEdit::textChanged, this,
            [this] { ErrorGuard::Run([this] { FilenameEdit1Change(); }); });

    GroupBox2 = new QGroupBox(QStringLiteral(" Progresso "), TabSheet1);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    ProgressBar1 = new QProgressBar(GroupBox2);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setMaximum(100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    (new QVBoxLayout(GroupBox2))->addWidget(ProgressBar1);

    GroupBox3 = new QGroupBox(QStringLiteral(" Executando Processo "), TabSheet1);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    Label3 = new QLabel(GroupBox3);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setWordWrap(true);
    // Room for two lines is reserved, so a step text that wraps once does not push the box below
    // it down during the import.
    Label3->setMinimumHeight(Label3->fontMetrics().height() * 2);
    (new QVBoxLayout(GroupBox3))->addWidget(Label3);

    GroupBox4 = new QGroupBox(QStringLiteral(" Resumo da Entrega "), TabSheet1);
    GroupBox4->setObjectName(QStringLiteral("GroupBox4"));
    lstDigest = new DigestList(GroupBox4);
    // Signal to signal: the window passes the request on to whoever is connected to it and does
    // not act on it itself.
    connect(lstDigest, &DigestList::EquipmentRequested, this, &ImportWindow::EquipmentRequested);
    (new QVBoxLayout(GroupBox4))->addWidget(lstDigest);
    // Hidden until showEnd has a digest to put in it.
    GroupBox4->hide();

    auto* progressLayout = new QVBoxLayout(TabSheet1);
    progressLayout->addWidget(GroupBox1);
    progressLayout->addWidget(GroupBox2);
    progressLayout->addWidget(GroupBox3);
    // The digest is the one item with a stretch factor, so it takes the spare height once shown.
    // While it is hidden, the spacer added last takes that height and keeps the other boxes at the
    // top.
    progressLayout->addWidget(GroupBox4, 1);
    progressLayout->addStretch(0);

    Memo1 = new QPlainTextEdit(TabSheet2);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    (new QVBoxLayout(TabSheet2))->addWidget(Memo1);
    connect(Memo1, &QPlainTextEdit::textChanged, this,
            [this] { ErrorGuard::Run([this] { Memo1Change(); }); });

    SpeedButton1 = new ActionButton(actimport, Body());
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    auto* helpButton = new ActionButton(actHelp, Body());
    helpButton->setObjectName(QStringLiteral("btHelp"));
    btCancel = new ActionButton(actCancel, Body());
    btCancel->setObjectName(QStringLiteral("btCancel"));
    btStop = new ActionButton(actStop, Body());
    btStop->setObjectName(QStringLiteral("btStop"));
    // actStop and actCancel share one place in the button row. setCommandsEnabled shows one and
    // hides the other.
    actStop->setVisible(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(helpButton);
    buttons->addStretch(1);
    buttons->addWidget(SpeedButton1);
    buttons->addWidget(btCancel);
    buttons->addWidget(btStop);

    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);
    resize(620, 480);
}

ImportWindow::~ImportWindow() = default;

void ImportWindow::FilenameEdit1Change() {
    actimport->setEnabled(!FilenameEdit1->FileName().isEmpty());
}

// A text document keeps one block even when empty, so blockCount alone would report 1 for a
// cleared log. Three appended one-line messages give 3.
int ImportWindow::logLineCount() const {
    return Memo1->document()->isEmpty() ? 0 : Memo1->document()->blockCount();
}

void ImportWindow::Memo1Change() {
    const int lines = logLineCount();
    PageControl1->setTabText(
        1, lines == 0 ? QStringLiteral("Log") : QStringLiteral("Log - Mensagens: %1").arg(lines));
}

void ImportWindow::actHelpExecute() {
    Help::ShowContext(kHelpContext);
}

// Steps and sub-steps both arrive here, so the later one replaces the earlier. A text that comes
// too soon stays in m_stepText and appears with the next report that is due.
void ImportWindow::SyncStepChanged(const QString& text) {
    m_stepText = text;
    if (displayDue()) {
        showPendingProgress();
    }
}

void ImportWindow::showProgress(int position, int maximum) {
    m_position = position;
    // A maximum of 0 would turn the Qt bar into a busy indicator, so a report with nothing to
    // count uses 1.
    m_maximum = qMax(1, maximum);
    if (displayDue()) {
        showPendingProgress();
    }
}

// A true answer also restarts the interval, so call it once per report and paint when it says so.
// Steps and positions share the timer: with reports at 0, 20 and 50 ms, the first and third are
// painted and the second is just remembered.
bool ImportWindow::displayDue() {
    if (m_sinceShown.isValid() && m_sinceShown.elapsed() < kDisplayIntervalMs) {
        return false;
    }
    m_sinceShown.restart();
    return true;
}

void ImportWindow::showPendingProgress() {
    // The maximum goes first because QProgressBar ignores a value beyond its range: position 300
    // of 500 would be dropped while the maximum was still 100.
    ProgressBar1->setMaximum(m_maximum);
    ProgressBar1->setValue(m_position);
    Label3->setText(m_stepText);
}

void ImportWindow::actStopExecute() {
    if (m_runningImport != nullptr) {
        // This is a request: the import is over when Execute returns to runImport. Disabling the
        // action keeps the user from asking twice.
        m_runningImport->RequestCancel();
        actStop->setEnabled(false);
    }
}

// Switches between idle (true) and running (false). The import action comes back enabled only if a
// file name is still there.
void ImportWindow::setCommandsEnabled(bool enabled) {
    // While the import runs, "Cancelar" stops it in place of closing the window.
    // The buttons follow their actions' visibility.
    actCancel->setVisible(enabled);
    actStop->setVisible(!enabled);
    actStop->setEnabled(!enabled);
    FilenameEdit1->setEnabled(enabled);
    actimport->setEnabled(enabled && !FilenameEdit1->FileName().isEmpty());
    // Closing or opening help while the import pumps messages would pull the window away.
    actCancel->setEnabled(enabled);
    actHelp->setEnabled(enabled);
}

void ImportWindow::FormClose(CloseAction& action) {
    // The import lives on the stack of actimportExecute, a method of this window, so closing must
    // wait until that method has finished with it.
    if (m_running) {
        action = CloseAction::None;
        return;
    }
    BaseDialog::FormClose(action);
}

// The connections are made anew for each import and end with the import object. A false result is
// reported here as a failure to open the file; exceptions pass to actimportExecute.
void ImportWindow::runImport(FileImport& import) {
    connect(&import, &FileImport::ProgressChanged, this, &ImportWindow::showProgress);
    connect(&import, &FileImport::SampleProgressChanged, this, &ImportWindow::showProgress);
    connect(&import, &FileImport::LogEntryAdded, Memo1, &QPlainTextEdit::appendPlainText);
    connect(&import, &FileImport::StepChanged, this, &ImportWindow::SyncStepChanged);
    connect(&import, &FileImport::SubStepChanged, this, &ImportWindow::SyncStepChanged);
    if (!import.Execute(FilenameEdit1->FileName())) {
        MessageBoxes::Show({ErrorGuard::ApplicationTitle(), import.OpenFailureText(), BoxIcon::None,
                            BoxButtons::Ok});
    }
}

void ImportWindow::actimportExecute() {
    m_running = true;
    setCommandsEnabled(false);
    // The log shows the messages of this import only.
    Memo1->clear();
    // An invalid timer makes displayDue accept the first report at once, however recently the
    // previous import painted.
    m_sinceShown.invalidate();
    FileImport import;
    m_runningImport = &import;
    QString failure;
    try {
        runImport(import);
    } catch (...) {
        // The exception is kept as text so that the steps below run after a failure too; showEnd
        // reports it.
        failure = ErrorGuard::CurrentExceptionMessage();
    }
    m_runningImport = nullptr;
    m_position = 0;  // back at the start once the import ended, as after the lines
    // Painted without asking displayDue, so a step text held back by the interval still appears.
    showPendingProgress();
    m_lineCount = import.LineCount();
    m_processedCount = import.ProcessedCount();
    m_running = false;
    // The commands stay disabled on this path, but m_running is already false, so FormClose no
    // longer refuses to close.
    if (import.StoppedBy() != 0) {
        return;  // the program is ending: no summary to answer
    }
    showEnd(import, failure);
    setCommandsEnabled(true);
}

// The end of an import in every place the user looks: the step pane says how it ended, the
// digest what was stored, the log why it stopped, one box all of it; the window is then closed
// with "Fechar".
void ImportWindow::showEnd(const FileImport& import, const QString& failure) {
    const QString summary = import.SummaryText();
    // Just the first line of the summary fits the step pane; a summary without a line break is
    // shown whole.
    Label3->setText(summary.section(QStringLiteral("\r\n"), 0, 0));
    lstDigest->SetDigest(import.Digest());
    GroupBox4->show();
    actCancel->setText(QStringLiteral("Fechar"));
    // An empty text means that no exception ended the import. A file that could not be opened and
    // a cancelled import therefore both go on to the box below.
    if (!failure.isEmpty()) {
        const QString reason = QStringLiteral("O processamento parou: ") + failure;
        Memo1->appendPlainText(QStringLiteral("ERRO: ") + reason);
        ErrorGuard::ShowError(summary + QStringLiteral("\r\n\r\n") + reason);
        return;
    }
    InformBracketed(import.Cancelled() ? import.StopText() + QStringLiteral("\r\n") + summary
                                       : summary);
}
