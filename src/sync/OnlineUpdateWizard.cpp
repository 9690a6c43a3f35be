/*
 * Leads the user through login, password and update pages and acts as the reporter of the
 * synchronisation it starts. Each page is entered through showPage, which also prepares it;
 * preparing the update page runs the whole synchronisation before it returns. During that run
 * OnlineUpdateData and the download call back into TaskStarted, SubTaskStarted, TaskProgress and
 * PrepareProcessing, which move the bars and fill the tree of a separate progress window. The run
 * works on the GUI thread, so the windows are painted by explicit repaints and short event rounds,
 * and m_running keeps the wizard open meanwhile.
 */
#include "sync/OnlineUpdateWizard.h"

#include "sync/DigestList.h"

#include "app/ErrorGuard.h"
#include "app/ProgramConnections.h"
#include "app/Scramble.h"
#include "platform/ActionButton.h"
#include "platform/DatabaseConnection.h"
#include "platform/Help.h"
#include "platform/MaskEdit.h"
#include "platform/MessageBoxes.h"
#include "platform/Query.h"
#include "sync/OnlineUpdateProgressWindow.h"
#include "sync/PasswordReminderDialog.h"
#include "sync/StagingProcessor.h"
#include "sync/SyncErrorLogWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace {
constexpr int kHelpContext = 221;

// Keeps the windows painted during the run without letting the user act on them.
void repaintPendingNowAndThen() {
    // Shared by all callers, so that event rounds come at most about every 100 ms however many
    // rows or steps report. The first call finds the timer invalid and goes through at once. Input
    // is held back, not discarded: Qt delivers it in a later round that accepts input.
    static QElapsedTimer since;
    if (!since.isValid() || since.elapsed() >= 100) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        since.restart();
    }
}

QGroupBox* newGroup(const QString& title, QWidget* parent) {
    auto* group = new QGroupBox(title, parent);
    // The layout is installed on the page itself, so a page passed in here must not have one yet.
    auto* layout = new QVBoxLayout(parent);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(group);
    layout->addStretch(1);
    return group;
}
}  // namespace

OnlineUpdateWizard::OnlineUpdateWizard(QWidget* parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("IWebUpdt"));
    setWindowTitle(QStringLiteral("Atualização"));
    Label1->setText(QStringLiteral("Download de Análises"));
    Label2->setText(
        QStringLiteral("O assistente se conectará a Quenara para baixar as últimas análises"));
    SetPicture(116);

    // The actions have to exist before the pages are built, because buildPasswordPage creates its
    // reminder button from actSendPass.
    actNext = NewAction(QStringLiteral("actNext"), QStringLiteral("Próximo"), -1, QKeySequence(),
                        [this] { actNextExecute(); });
    actNext->setEnabled(false);
    actOk->setText(QStringLiteral("Concluir"));
    actOk->setEnabled(false);
    actSendPass = NewAction(QStringLiteral("actSendPass"), QStringLiteral("Esqueci Minha Senha..."),
                            -1, QKeySequence(), [this] { actSendPassExecute(); });
    actSendPass->setEnabled(false);
    actSendPass->setVisible(false);
    actHelp = NewAction(QStringLiteral("actHelp"), QStringLiteral("Ajuda"), 175,
                        QKeySequence(Qt::Key_F1), [this] { actHelpExecute(); });

    PageControl1 = new QTabWidget(Body());
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Without the tab bar the user cannot jump over the login; pages change only through showPage.
    PageControl1->tabBar()->hide();
    PageControl1->setDocumentMode(true);
    tsLogin = buildLoginPage();
    tsPassword = buildPasswordPage();
    tsUpdate = buildUpdatePage();
    PageControl1->addTab(tsLogin, QStringLiteral("tsLogin"));
    PageControl1->addTab(tsPassword, QStringLiteral("tsPassword"));
    PageControl1->addTab(tsUpdate, QStringLiteral("tsUpdate"));

    auto* helpButton = new ActionButton(actHelp, Body());
    helpButton->setObjectName(QStringLiteral("btHelp"));
    auto* nextButton = new ActionButton(actNext, Body());
    nextButton->setObjectName(QStringLiteral("btNext"));
    auto* okButton = new ActionButton(actOk, Body());
    okButton->setObjectName(QStringLiteral("btOk"));
    btCancel = new ActionButton(actCancel, Body());
    btCancel->setObjectName(QStringLiteral("btCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(helpButton);
    buttons->addStretch(1);
    buttons->addWidget(nextButton);
    buttons->addWidget(okButton);
    buttons->addWidget(btCancel);

    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);
    resize(480, 340);
}

OnlineUpdateWizard::~OnlineUpdateWizard() {
    // The progress window is created without a parent, so Qt does not delete it together with the
    // wizard. It is still there when a run ended by an exception before endProgressWindow.
    if (m_progress) {
        delete m_progress.data();
    }
    if (connections != nullptr) {
        connections->myQry->Close();
        connections->myConn->Disconnect();
    }
}

OnlineUpdateProgressWindow* OnlineUpdateWizard::ProgressWindow() const {
    return m_progress;
}

QWidget* OnlineUpdateWizard::buildLoginPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsLogin"));
    QGroupBox* group = newGroup(QStringLiteral(" Autenticação de Usuário "), page);
    edCnpj = new MaskEdit(group);
    edCnpj->setObjectName(QStringLiteral("edCnpj"));
    edCnpj->SetEditMask(QStringLiteral("99.999.999/9999-99;0;"));
    edCnpj->setWhatsThis(Help::ContextUrl(kHelpContext).toString());
    edCodigo = new QLineEdit(group);
    edCodigo->setObjectName(QStringLiteral("edCodigo"));
    // At most nine digits, so the largest code, 999999999, still fits into the int that typedCode
    // returns.
    edCodigo->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,9}")), edCodigo));
    edCodigo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* cnpjLabel = new QLabel(QStringLiteral("C.N.P.J."), group);
    cnpjLabel->setBuddy(edCnpj);
    auto* codeLabel = new QLabel(QStringLiteral("Código de Cliente"), group);
    codeLabel->setBuddy(edCodigo);
    auto* grid = new QGridLayout(group);
    grid->addWidget(cnpjLabel, 0, 0);
    grid->addWidget(edCnpj, 0, 1);
    grid->addWidget(codeLabel, 1, 0);
    grid->addWidget(edCodigo, 1, 1);
    // Qt does not support exceptions that leave a slot, so the handlers of the edits run inside
    // ErrorGuard::Run.
    connect(edCnpj, &QLineEdit::textChanged, this,
            [this] { ErrorGuard::Run([this] { AuthChange(); }); });
    connect(edCodigo, &QLineEdit::textChanged, this,
            [this] { ErrorGuard::Run([this] { AuthChange(); }); });
    return page;
}

QWidget* OnlineUpdateWizard::buildPasswordPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsPassword"));
    QGroupBox* group = newGroup(QStringLiteral(" Autenticação de Usuário "), page);
    Label5 = new QLabel(QStringLiteral("Senha"), group);
    Label5->setObjectName(QStringLiteral("Label5"));
    edPass = new QLineEdit(group);
    edPass->setObjectName(QStringLiteral("edPass"));
    edPass->setEchoMode(QLineEdit::Password);
    Label5->setBuddy(edPass);
    Label6 = new QLabel(QStringLiteral("Confirmação"), group);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->setVisible(false);
    edPassConf = new QLineEdit(group);
    edPassConf->setObjectName(QStringLiteral("edPassConf"));
    edPassConf->setEchoMode(QLineEdit::Password);
    edPassConf->setVisible(false);
    edPassConf->setEnabled(false);
    Label6->setBuddy(edPassConf);
    BitBtn3 = new ActionButton(actSendPass, group);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    auto* passRow = new QHBoxLayout;
    passRow->setSpacing(5);  // the reminder button sits 5 pixels right of the password
    passRow->addWidget(edPass, 1);
    passRow->addWidget(BitBtn3);
    auto* grid = new QGridLayout(group);
    grid->addWidget(Label5, 0, 0);
    grid->addLayout(passRow, 0, 1);
    grid->addWidget(Label6, 1, 0);
    grid->addWidget(edPassConf, 1, 1);
    connect(edPass, &QLineEdit::textChanged, this,
            [this] { ErrorGuard::Run([this] { edPassChange(); }); });
    connect(edPassConf, &QLineEdit::textChanged, this,
            [this] { ErrorGuard::Run([this] { edPassChange(); }); });
    return page;
}

QWidget* OnlineUpdateWizard::buildUpdatePage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsUpdate"));
    QGroupBox* group = newGroup(QStringLiteral(" Obtendo Informações "), page);
    lbTask = new QLabel(group);
    lbTask->setObjectName(QStringLiteral("lbTask"));
    lbTask->setWordWrap(true);
    // Reserves two lines of text, so that a task text that wraps once does not push the widgets
    // below it down.
    lbTask->setMinimumHeight(lbTask->fontMetrics().height() * 2);
    auto* line = new QFrame(group);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    pgTask = new QProgressBar(group);
    pgTask->setObjectName(QStringLiteral("pgTask"));
    pgTask->setTextVisible(false);
    pgTask->setRange(0, 100);
    pgTask->setValue(0);
    lbSummary = new QLabel(group);
    lbSummary->setObjectName(QStringLiteral("lbSummary"));
    lbSummary->setWordWrap(true);
    // Each sample's line below the counts, then the digest of the delivery; empty until the run
    // ends.
    lstSamples = new QListWidget(group);
    lstSamples->setObjectName(QStringLiteral("lstSamples"));
    lstSamples->hide();
    lstDigest = new DigestList(group);
    connect(lstDigest, &DigestList::EquipmentRequested, this,
            &OnlineUpdateWizard::EquipmentRequested);
    lstDigest->hide();
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(lbTask);
    layout->addWidget(line);
    layout->addWidget(new QLabel(QStringLiteral("Progresso"), group));
    layout->addWidget(pgTask);
    layout->addWidget(lbSummary);
    layout->addWidget(lstSamples, 1);
    layout->addWidget(lstDigest, 1);
    return page;
}

void OnlineUpdateWizard::FormShow() {
    BaseDialog::FormShow();
    // Showing the window again must not throw the user back to the login page, so only the first
    // showing selects it.
    if (m_firstShown) {
        return;
    }
    m_firstShown = true;
    showPage(tsLogin);
}

void OnlineUpdateWizard::FormClose(CloseAction& action) {
    // The run uses this object's widgets and data and processes events in between, so a close
    // request that arrives then is refused until the run has ended.
    if (m_running) {
        action = CloseAction::None;
        return;
    }
    BaseDialog::FormClose(action);
}

void OnlineUpdateWizard::showPage(QWidget* page) {
    PageControl1->setCurrentWidget(page);
    // Called directly rather than left to a change of page: the first tab added is already
    // current, so selecting tsLogin for the first time changes nothing, yet its preparation must
    // run.
    PageControl1Change();
}

void OnlineUpdateWizard::PageControl1Change() {
    actNext->setEnabled(false);
    QWidget* page = PageControl1->currentWidget();
    if (page == tsLogin) {
        prepareLoginPage();
    } else if (page == tsPassword) {
        preparePasswordPage();
    } else if (page == tsUpdate) {
        // Does not return until the synchronisation is over; whatever follows showPage(tsUpdate)
        // in a caller happens after the run.
        prepareUpdatePage();
    }
}

void OnlineUpdateWizard::prepareLoginPage() {
    // Until this is set AuthChange keeps "Próximo" disabled, whatever the two edits contain.
    m_editsArmed = true;
    m_data.NewPassword = false;
    edCnpj->setFocus();
}

void OnlineUpdateWizard::preparePasswordPage() {
    edPass->setFocus();
    // Set by FindClient when the server holds no password. The confirmation edit and the reminder
    // button exclude each other: a client without a password has to type one twice and has none to
    // be reminded of.
    const bool newPassword = m_data.NewPassword;
    Label6->setVisible(newPassword);
    edPassConf->setVisible(newPassword);
    edPassConf->setEnabled(newPassword);
    if (newPassword) {
        Label5->setText(QStringLiteral("Nova Senha"));
    }
    actSendPass->setEnabled(!newPassword);
    actSendPass->setVisible(!newPassword);
}

void OnlineUpdateWizard::prepareUpdatePage() {
    actNext->setEnabled(false);
    actOk->setEnabled(false);
    // From here on the download runs to its end; "Concluir" closes the wizard.
    btCancel->hide();
    // The run starts before control returns to the event loop, so the page has to be painted now
    // to be visible at all.
    tsUpdate->repaint();
    m_running = true;
    // Resets the flag also when the run throws; otherwise FormClose would refuse to close the
    // wizard from then on.
    const auto notRunning = qScopeGuard([this] { m_running = false; });
    // The callbacks set in PrepareProcessing add to the summary and replace the digest during the
    // run, so both start empty here.
    m_summary = DeliverySummary();
    m_digest = DeliveryDigest();
    m_data.RunSynchronisation(*this);
    showSummary();
    SetDigest(m_digest);
    actOk->setEnabled(true);
    endProgressWindow();
}

void OnlineUpdateWizard::showSummary() {
    lbSummary->setText(m_data.LastFailure().isEmpty()
                           ? m_summary.Text()
                           : QStringLiteral("A atualização não foi concluída."));
    lstSamples->clear();
    // Filled after a failed run too: the samples processed before the failure were already counted
    // and are still listed below the message.
    lstSamples->addItems(m_summary.Lines());
    lstSamples->setVisible(!m_summary.Lines().isEmpty());
}

void OnlineUpdateWizard::SetDigest(const DeliveryDigest& digest) {
    lstDigest->SetDigest(digest);
    lstDigest->show();
}

void OnlineUpdateWizard::endProgressWindow() {
    if (!m_progress) {
        return;
    }
    // The closing task is normally the last one started and so the last node in display order. It
    // gets the end icon here because no further TaskStarted follows to mark it as finished.
    if (QTreeWidgetItem* last = m_progress->LastNode()) {
        OnlineUpdateProgressWindow::SetNodeImage(last, OnlineUpdateProgressWindow::kRunEndedImage);
    }
    m_progress->repaint();
    // The end stays on screen for a moment; the windows keep painting but take no input.
    if (ProgressCloseDelay > 0) {
        QEventLoop pause;
        QTimer::singleShot(ProgressCloseDelay, &pause, &QEventLoop::quit);
        pause.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (m_progress) {
        delete m_progress.data();
    }
    // The nodes belong to the tree and went with the window. Left set, these pointers would make
    // the next TaskStarted put an icon on a deleted item.
    m_taskNode = nullptr;
    m_subTaskNode = nullptr;
}

int OnlineUpdateWizard::typedCode() const {
    // An empty edit converts to 0, which AuthChange does not accept as a code; leading zeros
    // vanish, so "000123" gives 123.
    return static_cast<int>(std::lround(edCodigo->text().toDouble()));
}

void OnlineUpdateWizard::AuthChange() {
    // The page is checked as well, so that a change of these edits cannot enable "Próximo" while
    // another page is showing.
    actNext->setEnabled(m_editsArmed && !edCnpj->Text().isEmpty() && typedCode() > 0 &&
                        PageControl1->currentWidget() == tsLogin);
}

void OnlineUpdateWizard::edPassChange() {
    const QString typed = edPass->text();
    // For a new password the button follows the match of the two edits: with "abc" and "ab" it is
    // off, and typing the missing "c" turns it on. For an existing password some text is enough,
    // since the check itself waits for leavePasswordPage.
    actNext->setEnabled(m_data.NewPassword ? typed == edPassConf->text() : !typed.isEmpty());
}

void OnlineUpdateWizard::showPlainBox(const QString& text) const {
    MessageBoxes::Show({ErrorGuard::ApplicationTitle(), text, BoxIcon::None, BoxButtons::Ok});
}

void OnlineUpdateWizard::actNextExecute() {
    QWidget* page = PageControl1->currentWidget();
    if (page == tsLogin) {
        leaveLoginPage();
    } else if (page == tsPassword) {
        leavePasswordPage();
    }
}

void OnlineUpdateWizard::leaveLoginPage() {
    // Runs on each way out, also when the query throws. After a rejected login "Próximo" therefore
    // stays off until one of the edits changes and AuthChange decides again; after a successful
    // one it waits for a password.
    const auto finally = qScopeGuard([this] {
        connections->myQry->Close();
        actNext->setEnabled(false);
    });
    const int code = typedCode();
    if (!m_data.FindClient(code, edCnpj->Text())) {
        // The message shows the C.N.P.J. as the edit displays it, while the lookup uses the digits
        // from Text().
        showPlainBox(
            QStringLiteral("Autenticação falhou. Erro: ") +
            OnlineUpdateData::InvalidLoginText(QString::number(code), edCnpj->displayText()));
        return;
    }
    showPage(tsPassword);
}

void OnlineUpdateWizard::leavePasswordPage() {
    // A wrong password leaves "Próximo" enabled and the text selected, so the user can type over
    // it and try again.
    if (!m_data.NewPassword && !m_data.PasswordMatches(edPass->text())) {
        MessageBoxes::Show({ErrorGuard::ApplicationTitle(), QStringLiteral("Senha inválida."),
                            BoxIcon::Warning, BoxButtons::Ok});
        edPass->selectAll();
        edPass->setFocus();
        return;
    }
    m_editsArmed = false;
    if (m_data.NewPassword) {
        // The update must not start with a password that the server did not take, so a failure
        // here keeps the user on this page. The scope guard further down does not exist yet, which
        // is why the query is closed and the button disabled by hand.
        try {
            m_data.StorePassword(edPass->text());
        } catch (...) {
            const QString message = ErrorGuard::CurrentExceptionMessage();
            showPlainBox(QStringLiteral("Ocorreu um problema ao enviar senha.\r\nErro: ") +
                         message);
            connections->myQry->Close();
            actNext->setEnabled(false);
            return;
        }
        showPlainBox(QStringLiteral("Senha atualizada com êxito."));
    }
    m_editsArmed = true;
    // Takes effect only after the whole synchronisation, because showPage returns when the run has
    // ended.
    const auto finally = qScopeGuard([this] {
        connections->myQry->Close();
        actNext->setEnabled(false);
    });
    showPage(tsUpdate);
}

void OnlineUpdateWizard::actSendPassExecute() {
    QPointer<PasswordReminderDialog> reminder = new PasswordReminderDialog;
    // StorePassword scrambles with the same function, so FlipScramble has to be its own inverse
    // for the typed password to come back here. The code and the password are those of the last
    // FindClient.
    reminder->SetPassword(FlipScramble(m_data.StoredPassword));
    reminder->LoadContacts(m_data.ClientCode);
    reminder->ShowModal();
}

void OnlineUpdateWizard::actHelpExecute() {
    Help::ShowContext(kHelpContext);
}

void OnlineUpdateWizard::AddTask(const QString& text) {
    // Takes the way through m_data so that the task is logged on the server first; m_data then
    // calls TaskStarted on this object.
    m_data.AddTask(*this, text);
}

void OnlineUpdateWizard::AddSubTask(const QString& text) {
    // Unlike a task, a sub-task writes no line to the server's log.
    SubTaskStarted(text);
}

void OnlineUpdateWizard::TaskStarted(const QString& text) {
    lbTask->setText(text);
    lbTask->repaint();
    pgTask->setRange(0, 100);
    pgTask->setValue(0);
    if (!m_progress) {
        // Created with the first task of a run and deleted by endProgressWindow or the destructor.
        m_progress = new OnlineUpdateProgressWindow;
    }
    // Starting a task is what ends the previous one: its open sub-task and then the task itself
    // get the finished icon. The sub-task pointer is cleared so that the new task does not inherit
    // it.
    if (m_subTaskNode != nullptr) {
        OnlineUpdateProgressWindow::SetNodeImage(m_subTaskNode,
                                                 OnlineUpdateProgressWindow::kFinishedImage);
        m_subTaskNode = nullptr;
    }
    if (m_taskNode != nullptr) {
        OnlineUpdateProgressWindow::SetNodeImage(m_taskNode,
                                                 OnlineUpdateProgressWindow::kFinishedImage);
    }
    QTreeWidget* tree = m_progress->TreeView1;
    // Folds the earlier tasks away; the next sub-task expands the whole tree again.
    tree->collapseAll();
    m_taskNode = new QTreeWidgetItem(tree, QStringList(text));
    OnlineUpdateProgressWindow::SetNodeImage(m_taskNode, OnlineUpdateProgressWindow::kRunningImage);
    tree->setCurrentItem(m_taskNode);
    m_taskNode->setExpanded(true);
    if (!m_progress->isVisible()) {
        m_progress->show();
    }
    m_progress->lbTask->setText(text);
    m_progress->lbSTask->clear();
    // Painted at once, because the task's work may block the event loop right after this call.
    m_progress->repaint();
}

void OnlineUpdateWizard::SubTaskStarted(const QString& text) {
    // Without a task there is no window and no node to hang the sub-task under, so it is ignored.
    if (!m_progress) {
        return;
    }
    if (m_subTaskNode != nullptr) {
        OnlineUpdateProgressWindow::SetNodeImage(m_subTaskNode,
                                                 OnlineUpdateProgressWindow::kFinishedImage);
    }
    QTreeWidget* tree = m_progress->TreeView1;
    if (m_taskNode != nullptr) {
        m_subTaskNode = new QTreeWidgetItem(m_taskNode, QStringList(text));
        OnlineUpdateProgressWindow::SetNodeImage(m_subTaskNode,
                                                 OnlineUpdateProgressWindow::kRunningImage);
        m_subTaskNode->setExpanded(true);
        tree->setCurrentItem(m_subTaskNode);
    }
    tree->expandAll();
    m_progress->lbSTask->setText(text);
}

ProgressSink OnlineUpdateWizard::TaskProgress() {
    ProgressSink sink = ProgressSink::ForBar(pgTask);
    // The original function is copied first and the wrapper holds that copy. If the wrapper called
    // sink.Advance instead, it would call itself without end.
    const auto advance = sink.Advance;
    sink.Advance = [advance] {
        advance();
        repaintPendingNowAndThen();
    };
    return sink;
}

void OnlineUpdateWizard::ResetTaskProgress() {
    pgTask->setValue(0);
}

void OnlineUpdateWizard::TransfersDone() {
    // Either node may be missing, for instance the sub-task when the current task has none. The
    // icon lasts until the next TaskStarted, which marks both nodes as finished.
    for (QTreeWidgetItem* node : {m_taskNode, m_subTaskNode}) {
        if (node != nullptr) {
            OnlineUpdateProgressWindow::SetNodeImage(
                node, OnlineUpdateProgressWindow::kTransfersDoneImage);
        }
    }
}

void OnlineUpdateWizard::PrepareProcessing(StagingProcessor& sync) {
    // Each callback holds its own QPointer, which turns null when the window is deleted, so a late
    // step skips the labels instead of writing to freed widgets. Some callbacks also capture the
    // wizard, which therefore has to outlive their use.
    const QPointer<OnlineUpdateProgressWindow> progress = m_progress;
    sync.OnStep = [progress](StagingProcessor& s) {
        if (progress) {
            progress->lbTask->setText(s.StepText());
            progress->lbTask->repaint();
        }
        repaintPendingNowAndThen();
    };
    sync.OnSubStep = [progress](StagingProcessor& s) {
        if (progress) {
            progress->lbSTask->setText(s.SubStepText());
            progress->lbSTask->repaint();
        }
        repaintPendingNowAndThen();
    };
    // What each sample brought: counted for the last page and listed under one node of the
    // progress tree.
    auto resultsNode = std::make_shared<QTreeWidgetItem*>(nullptr);
    // The shared pointer lets the first sample create the parent node and later ones find it, even
    // if the callback is copied. With three samples the tree gets one "Amostras recebidas" node
    // with three children.
    sync.OnSampleProcessed = [this, progress, resultsNode](StagingProcessor&,
                                                           const SampleOutcome& outcome) {
        // Counted before the window is checked, so the last page is complete even without a
        // progress window.
        m_summary.Add(outcome);
        if (!progress) {
            return;
        }
        if (*resultsNode == nullptr) {
            *resultsNode = new QTreeWidgetItem(progress->TreeView1,
                                               QStringList(QStringLiteral("Amostras recebidas")));
            OnlineUpdateProgressWindow::SetNodeImage(*resultsNode,
                                                     OnlineUpdateProgressWindow::kFinishedImage);
            (*resultsNode)->setExpanded(true);
        }
        auto* node = new QTreeWidgetItem(*resultsNode, QStringList(outcome.Text()));
        OnlineUpdateProgressWindow::SetNodeImage(node, OnlineUpdateProgressWindow::kFinishedImage);
    };
    // Only stored here; prepareUpdatePage shows it once the run is over.
    sync.OnDigest = [this](StagingProcessor& s) { m_digest = s.Digest(); };
    if (!progress) {
        return;
    }
    sync.ProgressBar = ProgressSink::ForBar(progress->pgb);
    // Places the window two pixels to the right of the wizard and keeps its height on the screen:
    // a wizard at x 100 with a width of 480 puts it at 582.
    progress->move(x() + width() + 2, progress->y());
    // Lets the pending move and layout events take effect before the window is painted and the
    // processing begins.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    progress->repaint();
}

void OnlineUpdateWizard::ShowErrors(const QStringList& errors) {
    auto* log = new SyncErrorLogWindow;
    // Receives either the failure of a run, added to the end of the collected errors, or the
    // single warning from closeLog. synchronise clears its list as soon as this method returns.
    log->SetEntries(errors);
    log->ShowModal();
}
