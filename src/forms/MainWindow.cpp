/*
 * Runs the program's main window: its actions are built once, placed in the menu and toolbar, and
 * open the other windows or start work on the database. The client held in services->Info is the
 * shared state, and FormActivate copies its name to the status bar, so methods that may change the
 * client call it. The first show queues firstShow, which has a client chosen before the fleet
 * window may open. Import and online update end in ChooseClientAfterDelivery, while restoring and
 * clearing set the client back to code 0.
 */
#include "forms/MainWindow.h"

#include "app/ConnectionSettingsFile.h"

#include "app/AppServices.h"
#include "app/Environment.h"
#include "app/ErrorGuard.h"
#include "app/InstallSettings.h"
#include "app/ProgramConnections.h"
#include "browse/AnalysesManager.h"
#include "browse/FleetWindow.h"
#include "forms/AboutDialog.h"
#include "forms/ActiveClient.h"
#include "forms/ClientList.h"
#include "forms/DatabaseClearing.h"
#include "forms/DatabaseCopies.h"
#include "forms/PasswordPrompt.h"
#include "forms/WaitDialog.h"
#include "platform/DatabaseConnection.h"
#include "platform/DisplayFormat.h"
#include "platform/Fonts.h"
#include "platform/Help.h"
#include "platform/MessageBoxes.h"
#include "platform/StatusBar.h"
#include "results/CommandArguments.h"
#include "settings/CollectionPolicyDialog.h"
#include "settings/ConnectionErrorDialog.h"
#include "settings/ConnectionSettingsDialog.h"
#include "settings/MailSettingsDialog.h"
#include "sync/ImportWindow.h"
#include "sync/OnlineUpdateWizard.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

MainWindow::MainWindow(QWidget* parent) : BaseWindow(parent) {
    setObjectName(QStringLiteral("Main"));
    setWindowFlags(Qt::Window);
    // The entry point owns the main window; see the class comment.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFont(Fonts::Design(QStringLiteral("Tahoma"), 14));
    setWindowTitle(ErrorGuard::ApplicationTitle());

    // The order counts: the menu and the toolbar take the actions, so these must exist first, and
    // the layout below takes the finished bars.
    createActions();
    buildMenu();
    buildToolBar();
    buildStatusBar();

    imgBack = new QLabel(this);
    imgBack->setObjectName(QStringLiteral("imgBack"));
    imgBack->setAlignment(Qt::AlignCenter);
    // With the Ignored policy the layout disregards the picture's size; otherwise a large picture
    // would keep the window from being made smaller.
    imgBack->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    imgBack->setAutoFillBackground(true);
    loadBackground();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(MainMenu1);
    layout->addWidget(ToolBar1);
    layout->addWidget(imgBack, 1);
    layout->addWidget(StatusBar1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    // An exception must not travel from a slot into Qt's event loop, so each tick runs inside
    // ErrorGuard.
    connect(Timer1, &QTimer::timeout, this, [this] { ErrorGuard::Run([this] { Timer1Timer(); }); });
    Timer1->start();
    resize(1024, 700);
}

MainWindow::~MainWindow() = default;

void MainWindow::createActions() {
    actCancel->setText(QStringLiteral("Fechar"));
    actCancel->setToolTip(QStringLiteral("Encerrar programa"));
    actCancel->setIcon(ImageIcon(123));
    // Esc is easily pressed by mistake: in the main window it asks before ending the program.
    actCancel->setShortcuts({});
    // Had actCancel kept the same key, Qt would find the shortcut ambiguous and trigger neither
    // action.
    actEscape = NewAction(QStringLiteral("actEscape"), QStringLiteral("Encerrar programa"), -1,
                          QKeySequence(Qt::Key_Escape), [this] { actEscapeExecute(); });

    actEquip = NewAction(QStringLiteral("actEquip"), QStringLiteral("Análises..."), 94,
                         QKeySequence(Qt::CTRL | Qt::Key_E), [this] { actEquipExecute(); });
    actEquip->setToolTip(QStringLiteral("Equipamentos, Ensaios, Gráficos, Listagens, etc..."));

    actFleet = NewAction(QStringLiteral("actFleet"), QStringLiteral("Frota..."), 402,
                         QKeySequence(Qt::CTRL | Qt::Key_R), [this] { actFleetExecute(); });
    actFleet->setToolTip(QStringLiteral("Situação da frota: condição, tendência e próxima coleta"));
    actPolicy = NewAction(QStringLiteral("actPolicy"), QStringLiteral("Periodicidade de Coleta..."),
                          403, QKeySequence(), [this] { actPolicyExecute(); });

    actSync = NewAction(QStringLiteral("actSync"), QStringLiteral("Análises On-Line..."), 116,
                        QKeySequence(Qt::CTRL | Qt::Key_U), [this] { actSyncExecute(); });
    actSync->setToolTip(QStringLiteral("Transferência de dados via Internet"));

    actCli = NewAction(QStringLiteral("actCli"), QStringLiteral("Clientes..."), 393, QKeySequence(),
                       [this] { actCliExecute(); });

    actImport = NewAction(QStringLiteral("actImport"), QStringLiteral("Importar Análises..."), 90,
                          QKeySequence(Qt::CTRL | Qt::Key_F), [this] { actImportExecute(); });
    actImport->setToolTip(
        QStringLiteral("Tranferência de informações originadas em arquivos locais"));

    actBackup = NewAction(QStringLiteral("actBackup"), QStringLiteral("Cópia de Segurança..."), -1,
                          QKeySequence(), [this] { DatabaseCopies::Backup(this); });
    // Restoring has a method of its own because the active client must be chosen again afterwards;
    // a backup changes nothing this window shows, so its result is not looked at.
    actRestore = NewAction(QStringLiteral("actRestore"), QStringLiteral("Restaurar Cópia..."), -1,
                           QKeySequence(), [this] { actRestoreExecute(); });

    // buildMenu and buildToolBar leave this action out, so the shortcut is what makes it reachable
    // here.
    actClearDB = NewAction(QStringLiteral("actClearDB"), QStringLiteral("Limpa Banco de Dados"), -1,
                           QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete),
                           [this] { actClearDBExecute(); });

    actAbout = NewAction(QStringLiteral("actAbout"), QStringLiteral("Sobre..."), 175,
                         QKeySequence(), [this] { actAboutExecute(); });

    actHelp = NewAction(QStringLiteral("actHelp"), QStringLiteral("Conteúdo..."), -1,
                        QKeySequence(Qt::Key_F1), [this] { actHelpExecute(); });

    actConn = NewAction(QStringLiteral("actConn"), QStringLiteral("Conexão..."), 88, QKeySequence(),
                        [this] { actConnExecute(); });
    // The tick is saved whenever the user changes it, and firstShow reads it from this action.
    actOpenFleetAtStart = NewAction(
        QStringLiteral("actOpenFleetAtStart"),
        QStringLiteral("Abrir a Situação da Frota ao iniciar"), -1, QKeySequence(),
        [this] { ConnectionSettingsFile::SaveOpenFleetAtStart(actOpenFleetAtStart->isChecked()); });
    actOpenFleetAtStart->setCheckable(true);
    actOpenFleetAtStart->setChecked(ConnectionSettingsFile::OpenFleetAtStart());
    actMail = NewAction(QStringLiteral("actMail"), QStringLiteral("EMail..."), 223, QKeySequence(),
                        [this] { actMailExecute(); });
}

void MainWindow::buildMenu() {
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* registers = MainMenu1->addMenu(QStringLiteral("Cadastros"));
    registers->addAction(actCli);
    registers->addAction(actEquip);
    registers->addAction(actFleet);
    registers->addSeparator();
    registers->addAction(actCancel);
    QMenu* tools = MainMenu1->addMenu(QStringLiteral("Ferramentas"));
    tools->addAction(actSync);
    tools->addAction(actImport);
    tools->addSeparator();
    tools->addAction(actBackup);
    tools->addAction(actRestore);
    QMenu* settings = MainMenu1->addMenu(QStringLiteral("Configurações"));
    settings->addAction(actConn);
    settings->addAction(actMail);
    settings->addAction(actPolicy);
    settings->addSeparator();
    settings->addAction(actOpenFleetAtStart);
    // A menu bar shows an action's icon instead of its caption: the top-level item gets an
    // action of its own, without icon, that runs actAbout.
    QAction* aboutItem = MainMenu1->addAction(actAbout->text());
    aboutItem->setObjectName(QStringLiteral("mnAbout"));
    connect(aboutItem, &QAction::triggered, actAbout, &QAction::trigger);
}

void MainWindow::buildToolBar() {
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ToolBar1->setIconSize(QSize(24, 24));
    ToolBar1->setMovable(false);
    ToolBar1->setStyleSheet(QStringLiteral(
        "QToolBar#ToolBar1 { border-top: 1px solid #c8c8c8; border-bottom: 1px solid #a0a0a0; "
        "background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #dde3ea); "
        "padding: 1px; }"));
    // Tool buttons drop a trailing "..." from captions; keep the captions as they are.
    for (QAction* action : {actEquip, actFleet, actSync, actImport, actCancel}) {
        action->setIconText(action->text());
    }
    ToolBar1->addAction(actEquip);
    ToolBar1->addAction(actFleet);
    ToolBar1->addSeparator();
    ToolBar1->addAction(actSync);
    ToolBar1->addAction(actImport);
    ToolBar1->addSeparator();
    ToolBar1->addAction(actCancel);
    // The separators are among these actions too, but their widgets are not tool buttons, so the
    // cast gives null and they keep their size.
    for (QAction* action : ToolBar1->actions()) {
        if (auto* button = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(action))) {
            button->setMinimumSize(151, 30);
        }
    }
}

// The panels are later addressed by position: 0 and 2 are captions, 1 is the clock, 3 the client's
// name and 4 the database. A panel inserted before one of these shifts the numbers used in
// Timer1Timer, FormActivate and showDatabaseState.
void MainWindow::buildStatusBar() {
    StatusBar1 = new StatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->AddPanel(40, Qt::AlignCenter, false, QStringLiteral("Data"));
    StatusBar1->AddPanel(130, Qt::AlignCenter, true);
    StatusBar1->AddPanel(75, Qt::AlignCenter, false, QStringLiteral("Cliente Ativo"));
    StatusBar1->AddPanel(350, Qt::AlignLeft, true);
    // Which database this workstation works on: its own file or the one a server shares.
    const QString database = InstallSettings::StoredDatabaseLocation().Description();
    QLabel* panel = StatusBar1->AddPanel(50, Qt::AlignLeft, true, database);
    panel->setObjectName(QStringLiteral("DatabasePanel"));
    // The panel follows its text with 30 pixels to spare: a description 170 pixels wide gives a
    // panel of 200.
    StatusBar1->SetPanelWidth(4, panel->fontMetrics().horizontalAdvance(database) + 30);
    // A shared database's server that stops answering, and its return, are told here as well as
    // by the action that met them.
    if (connections != nullptr) {
        // With this window as the context object Qt drops the connection when the window is
        // destroyed, so no message reaches it afterwards.
        connect(connections->fbConn, &DatabaseConnection::ServerAway, this,
                [this](const QString& message) { showDatabaseState(message); });
        connect(connections->fbConn, &DatabaseConnection::ServerBack, this,
                [this](const QString& message) { showDatabaseState(message); });
    }
}

// The message takes the place of the database's description and stays until the next signal. The
// width is measured again, since the new text may be longer than the one the panel was sized for.
void MainWindow::showDatabaseState(const QString& text) {
    StatusBar1->SetPanelText(4, text);
    StatusBar1->SetPanelWidth(4, StatusBar1->Panel(4)->fontMetrics().horizontalAdvance(text) + 30);
}

void MainWindow::loadBackground() {
    // The user's own picture first, then the one of the installation.
    for (const QString& dir : {Environment::DataDir(), Environment::AppDir()}) {
        // No separator is added, so both folders must come with a trailing one: "/x/" gives
        // "/x/System/fundo.jpg".
        const QString picture = dir + QStringLiteral("System/fundo.jpg");
        if (QFileInfo::exists(picture)) {
            // The first file that exists ends the search. With neither present the label stays
            // without a picture and no error is raised.
            imgBack->setPixmap(QPixmap(picture, "JPG"));
            return;
        }
    }
}

QString MainWindow::ClockText(const QDateTime& moment) {
    // In this pattern mm is the month and nn the minutes.
    return DisplayFormat::FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), moment);
}

void MainWindow::Timer1Timer() {
    StatusBar1->SetPanelText(1, ClockText(QDateTime::currentDateTime()));
}

void MainWindow::FormShow() {
    BaseWindow::FormShow();
    // The timer's first tick comes a second after its start; this call fills the clock at once.
    Timer1Timer();
    // Set before the call is queued, so hiding the window and showing it again does not start a
    // second choice of client.
    if (!m_firstShowScheduled) {
        m_firstShowScheduled = true;
        // The choice may open the client list: let the main window appear behind it first.
        QMetaObject::invokeMethod(
            this, [this] { ErrorGuard::Run([this] { firstShow(); }); }, Qt::QueuedConnection);
    }
    setWindowTitle(ErrorGuard::ApplicationTitle());
}

void MainWindow::firstShow() {
    // The guard sets the flag even when the choice of client throws.
    const auto done = qScopeGuard([this] { m_firstShowDone = true; });
    ChooseActiveClient();
    // A client settled without the list opens no window, so no activation event would bring its
    // name to the status bar; it is written here.
    FormActivate();
    // Code 0 means that no client is active; the fleet window then stays closed even with the
    // option ticked.
    if (actOpenFleetAtStart->isChecked() && services->Info.Code() > 0) {
        actFleetExecute();
    }
}

void MainWindow::FormActivate() {
    // The window may be activated while services is still null; the name is then shown as empty.
    const QString name = services != nullptr ? services->Info.Name() : QString();
    StatusBar1->SetPanelText(3, name);
    StatusBar1->SetPanelWidth(3, StatusBar1->Panel(3)->fontMetrics().horizontalAdvance(name) + 30);
    if (NotYetActivated) {
        NotYetActivated = false;
        Timer1Timer();
    }
}

void MainWindow::changeEvent(QEvent* event) {
    BaseWindow::changeEvent(event);
    // The event comes both when the window gains the focus and when it loses it; only the gain
    // counts. Returning from another window therefore refreshes the client's name.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        ErrorGuard::Run([this] { FormActivate(); });
    }
}

void MainWindow::ChooseActiveClient() {
    // Any other answer means the matter is settled without asking the user, and no list opens.
    if (ActiveClient::ChooseSilently() != ClientChoice::MustChoose) {
        return;
    }
    auto* list = new ClientList;
    // Set before ShowModal, because the list reads the flag while it is open: when a client is
    // activated and when it is about to close.
    list->SetMustActivate(true);
    list->ShowModal();
}

void MainWindow::actCancelExecute() {
    close();
}

void MainWindow::actEscapeExecute() {
    if (MessageBoxes::Show({QStringLiteral("Confirmação"), QStringLiteral("Encerrar o programa?"),
                            BoxIcon::Question, BoxButtons::YesNo, BoxDefault::No})) {
        close();
    }
}

void MainWindow::actEquipExecute() {
    auto* manager = new AnalysesManager;
    manager->ShowModal();
}

void MainWindow::OpenEquipment(int client, const QString& serial) {
    // The equipment asked for may belong to another client than the active one. The switch is made
    // before the manager is built, so that it starts with the right client.
    if (client != services->Info.Code()) {
        CommandArguments::ActivateClient(client);
    }
    auto* manager = new AnalysesManager;
    // Must come before ShowModal, which returns only when the window is closed, too late to select
    // the equipment.
    manager->ShowSerial(serial);
    manager->ShowModal();
}

void MainWindow::actFleetExecute() {
    // The window is not modal and is remembered in m_fleet, so a second call brings the open one
    // to the front instead of building another. For one already visible show() changes nothing;
    // raise() and activateWindow() do that work.
    if (!m_fleet) {
        m_fleet = new FleetWindow;
    }
    m_fleet->show();
    m_fleet->raise();
    m_fleet->activateWindow();
}

void MainWindow::refreshFleetAfterDelivery() {
    if (m_fleet) {
        // A failing refresh is dealt with here, so that the callers still get to their closing
        // FormActivate.
        ErrorGuard::Run([this] { m_fleet->Refresh(); });
    }
}

void MainWindow::actPolicyExecute() {
    auto* policy = new CollectionPolicyDialog;
    policy->ShowModal();
}

// The caller must take clientsBefore ahead of the delivery. With a client active, 3 before and 4
// now starts the choice, while 3 and 3 only refreshes the fleet window.
void MainWindow::ChooseClientAfterDelivery(int clientsBefore) {
    // The list opens only when it has something to offer: no client active yet, or a client
    // the delivery brought.
    if (services->Info.Code() == 0 || ActiveClient::ClientCount() > clientsBefore) {
        ChooseActiveClient();
    }
    refreshFleetAfterDelivery();
}

void MainWindow::actSyncExecute() {
    const int clientsBefore = ActiveClient::ClientCount();
    try {
        ShowWait(QStringLiteral("Conectando-se ao servidor da Quenara"));
        // Gives the wait window a chance to be painted before Connect holds up the event loop.
        QCoreApplication::processEvents();
        connections->myConn->Connect();
        // The wait window has to go before the wizard opens. The catch block hides it as well,
        // because a throwing Connect skips this line.
        HideWait();
        auto* wizard = new OnlineUpdateWizard;
        connect(wizard, &OnlineUpdateWizard::EquipmentRequested, this, &MainWindow::OpenEquipment);
        // Still inside the try block: an exception leaving the wizard ends in the same dialog as a
        // failed connection, and the return there skips the choice of client.
        wizard->ShowModal();
    } catch (...) {
        // The error's own text is not shown: the dialog tells what the program needs.
        HideWait();
        auto* failure = new ConnectionErrorDialog;
        failure->ShowModal();
        return;
    }
    ChooseClientAfterDelivery(clientsBefore);
    // Comes after the choice, which may have changed the client whose name is shown.
    FormActivate();
}

void MainWindow::actConnExecute() {
    auto* settings = new ConnectionSettingsDialog;
    settings->ShowModal();
}

void MainWindow::actMailExecute() {
    auto* settings = new MailSettingsDialog;
    settings->ShowModal();
}

void MainWindow::actImportExecute() {
    // Counted before the window opens, since the import itself may add clients; a later count
    // would hide the difference.
    const int clientsBefore = ActiveClient::ClientCount();
    auto* import = new ImportWindow;
    connect(import, &ImportWindow::EquipmentRequested, this, &MainWindow::OpenEquipment);
    import->ShowModal();
    ChooseClientAfterDelivery(clientsBefore);
    FormActivate();
}

void MainWindow::actRestoreExecute() {
    // False means the user backed out, so the active client stays. An exception from Restore also
    // leaves before the client is reset.
    if (!DatabaseCopies::Restore(this)) {
        return;
    }
    // Another database: its clients, not the one that was active.
    services->Info.Activate(0, QString(), QString());
    // Empties the name panel first, so that the list does not open over the name of a client from
    // the replaced database.
    FormActivate();
    ChooseActiveClient();
}

void MainWindow::actCliExecute() {
    auto* list = new ClientList;
    // Here the list may be closed without a choice, and the client active before then stays
    // active.
    list->SetMustActivate(false);
    list->ShowModal();
    FormActivate();
}

void MainWindow::actAboutExecute() {
    auto* about = new AboutDialog;
    about->ShowModal();
}

void MainWindow::actHelpExecute() {
    Help::ShowContents();
}

// Password, confirmation and backup are passed in this order, and a return or an exception at any
// of them leaves the tables untouched. Only then does clearDatabase run, whose deletes cannot be
// taken back.
void MainWindow::actClearDBExecute() {
    // The prompt may be destroyed by the time ShowModal returns. QPointer then becomes null, which
    // both reads below test for.
    QPointer<PasswordPrompt> login = new PasswordPrompt;
    login->ShowModal();
    // A prompt that no longer exists counts as cancelled: the count is 0 and the method returns
    // before the text is compared.
    const int okCount = login ? login->OkCount() : 0;
    const QString typed = login ? login->Edit1->text() : QString();
    if (okCount == 0) {
        return;
    }
    if (!DatabaseClearing::PasswordMatches(typed)) {
        services->Out.Error(QStringLiteral("Senha incorreta."));
        return;
    }
    // Enter must never delete every table: "Não" is the default.
    if (!MessageBoxes::Show({QStringLiteral("Confirmação"), DatabaseClearing::ConfirmationText(),
                             BoxIcon::Warning, BoxButtons::YesNo, BoxDefault::No})) {
        return;
    }
    // Without a copy of the database as it was, nothing is deleted.
    ShowWait(QStringLiteral("Gravando cópia de segurança..."));
    QString copy;
    {
        // The inner block ends the guard early, so this wait window is gone before clearDatabase
        // shows its own. If BackUp throws, the guard still hides it and the exception skips the
        // clearing.
        const auto afterCopy = qScopeGuard([] { HideWait(); });
        copy = DatabaseClearing::BackUp();
    }
    clearDatabase();
    // Reached only when every delete went through, since a failure in clearDatabase passes this
    // line by.
    services->Out.Inform(DatabaseClearing::ClearedText(copy));
}

void MainWindow::clearDatabase() {
    ShowWait(QStringLiteral("Limpando sistema..."));
    // The active client's row is deleted with the rest: the status bar must not name it.
    const auto afterClearing = qScopeGuard([this] {
        HideWait();
        services->Info.Activate(0, QString(), QString());
        FormActivate();
    });
    // The list of emptied tables is not used here; an exception goes on to the caller once the
    // guard has run.
    DatabaseClearing::Run();
}
