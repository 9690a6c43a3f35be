/*
 * Drives the main window as a user would, from its first show to the clearing of the database, and
 * checks the status bar, the recorded message boxes, the tables and the active client in the
 * shared services. Each test gets a new program directory with its own database and then usually
 * creates the window through showMain. Modal dialogs block whoever opens them, so their handling
 * is registered with onModal before the action that opens them. Message boxes are caught by a
 * recorder that also supplies the answers, except where the real box is under test.
 */
#include "app/AppServices.h"
#include "app/ConnectionSettingsFile.h"
#include "app/Helpers.h"
#include "app/ProgramConnections.h"
#include "browse/AnalysesManager.h"
#include "browse/FleetModel.h"
#include "browse/FleetWindow.h"
#include "export/ExcelExportDialog.h"
#include "forms/AboutDialog.h"
#include "forms/ClientList.h"
#include "forms/DatabaseClearing.h"
#include "forms/MainWindow.h"
#include "forms/PasswordPrompt.h"
#include "forms/WaitDialog.h"
#include "platform/DataGrid.h"
#include "platform/Field.h"
#include "platform/FilenameEdit.h"
#include "platform/Help.h"
#include "platform/IconRegistry.h"
#include "platform/IniFile.h"
#include "platform/Query.h"
#include "platform/QueryTableModel.h"
#include "platform/StatusBar.h"
#include "settings/ConnectionSettingsDialog.h"
#include "settings/MailSettingsDialog.h"
#include "support/TestSupport.h"
#include "sync/ImportWindow.h"
#include "sync/OnlineUpdateProgressWindow.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <memory>

namespace {
// Runs `act` on the modal window of type T as soon as it shows (the opener is blocked in its
// modal run meanwhile). Gives up after a few seconds, so that a missing window fails the test
// instead of hanging it.
template <class T>
void onModal(std::function<void(T*)> act, bool* seen = nullptr) {
    // The timer is created without a parent and outlives this call; it keeps firing inside the
    // event loop of the modal window and deletes itself when done. Whatever `act` and `seen` refer
    // to has to exist until then.
    auto* timer = new QTimer;
    timer->setInterval(10);
    // Shared because the connection keeps its own copy of the lambda and the count has to last
    // from one tick to the next.
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, act, seen, tries] {
        // A modal window of another type is left alone and only uses up a try, so several of these
        // can wait at the same time, each for its own type.
        if (auto* window = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // Stopped before `act` runs: `act` may run the event loop again, and a timer still
            // going would start it a second time.
            timer->stop();
            timer->deleteLater();
            if (seen != nullptr) {
                *seen = true;
            }
            // Short-cuts reach only the active window.
            QApplication::setActiveWindow(window);
            act(window);
        } else if (++*tries > 500) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

void typeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        // The event carries the character as text with key code 0; a line edit inserts the text,
        // so no mapping from characters to keys is needed.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
    }
}

// The tax number is given as bare digits; the client list adds the punctuation.
void addClient(int code, const QString& name, const QString& cnpj) {
    auto query = services->NewQuery(0);
    query->SetSQL(
        QStringLiteral("insert into aae (aae_cli, aae_razao, aae_cnpj) values "
                       "(:cli, :razao, :cnpj)"));
    query->SetParam(QStringLiteral("cli"), code);
    // A null string is stored as SQL NULL, which gives the tests a client without a company name.
    query->SetParam(QStringLiteral("razao"), name.isNull() ? QVariant() : QVariant(name));
    query->SetParam(QStringLiteral("cnpj"), cnpj);
    query->ExecSQL();
}

// A table name cannot be a bound parameter, so it is put into the statement as it is; a name that
// needs quotes has to come with them.
int rowsIn(const QString& table) {
    return services->RunSql(0, QStringLiteral("select count(*) from %1").arg(table), false)
        ->Fields()
        .at(0)
        ->AsInteger();
}

// Walks the same catalogue query that the clearing uses, so a total of 0 means that each table in
// its reach is empty.
int rowsInAllTables() {
    int total = 0;
    auto tables = services->RunSql(0, DatabaseClearing::CatalogueSql(), false);
    for (tables->First(); !tables->Eof(); tables->Next()) {
        // The name is trimmed first, because blanks inside the quotes would be part of the name.
        total += rowsIn(QLatin1Char('"') + tables->Fields().at(0)->AsString().trimmed() +
                        QLatin1Char('"'));
    }
    return total;
}
}  // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void statusBarAtFirstShow_data();
    void statusBarAtFirstShow();
    void menuAndToolBar();
    void listInsistsOnAnActiveClient();
    void listFromTheMenuActivatesAndInforms();
    void aboutShowsTheBuild();
    void helpAndEscReachTheirActions();
    void clearing_data();
    void clearing();
    void clearingConfirmationEnterMeansNo();
    void clearingStopsAtTheFirstFailure();
    void clearingNeedsItsCopy();
    void clearingPasswordCommand();
    void importChoosesTheNewClient();
    void clientDetailsOpenItsAnalyses_data();
    void clientDetailsOpenItsAnalyses();
    void everyImageHasAPictureOfTheTheme();
    void fleetWindowAtStart();

private:
    MainWindow* showMain();
    // Ctrl+Shift+Del with the factory password; the question goes to the box recorder.
    MainWindow* clearWithFactoryPassword();
    std::unique_ptr<QnTest::ProgramDir> m_dir;
    // Turns null when a test deletes the window itself, so the delete in cleanup does no harm
    // then.
    QPointer<MainWindow> m_main;
};

void TestMainWindow::initTestCase() {
    QnTest::InitEngine();
    // Some tests close the main window and go on; the last window closing must not end the
    // application under them.
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestMainWindow::init() {
    // A new directory and database for each test and data row, so neither clients nor settings
    // carry over.
    m_dir = std::make_unique<QnTest::ProgramDir>();
    QVERIFY(m_dir->createDataModule());
}

void TestMainWindow::cleanup() {
    // The window goes before the directory that holds its database.
    delete m_main;
    // The opener set by a test refers to a local variable of that test, so it must not stay
    // behind.
    Help::SetOpener({});
    m_dir.reset();
}

// Returns while the work of the first show may still be pending; callers that depend on it wait
// for FirstShowDone().
MainWindow* TestMainWindow::showMain() {
    m_main = new MainWindow;
    m_main->show();
    QApplication::setActiveWindow(m_main);
    return m_main;
}

void TestMainWindow::statusBarAtFirstShow_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("shown");
    QTest::newRow("no client") << QStringList() << "";
    QTest::newRow("one client, activated silently")
        << QStringList({"Elétrica Sul S.A."}) << "Elétrica Sul S.A.";
}

void TestMainWindow::statusBarAtFirstShow() {
    QFETCH(QStringList, names);
    QFETCH(QString, shown);
    for (int i = 0; i < names.size(); ++i) {
        // The codes count from 1.
        addClient(i + 1, names[i], QStringLiteral("12345678000199"));
    }
    // Must exist before the window is shown to catch a box that the first show might raise.
    QnTest::BoxRecorder boxes;
    MainWindow* main = showMain();
    // The clock is there at once, not a second later.
    static const QRegularExpression clock(
        QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$"));
    QVERIFY(clock.match(main->StatusBar1->PanelText(1)).hasMatch());
    QTRY_VERIFY(main->FirstShowDone());
    QCOMPARE(main->StatusBar1->PanelText(0), QStringLiteral("Data"));
    QCOMPARE(main->StatusBar1->PanelText(2), QStringLiteral("Cliente Ativo"));
    QCOMPARE(main->StatusBar1->PanelText(3), shown);
    // The panel is as wide as its text plus 30 pixels, so with no client it is exactly 30 wide.
    QCOMPARE(main->StatusBar1->PanelWidth(3),
             main->StatusBar1->Panel(3)->fontMetrics().horizontalAdvance(shown) + 30);
    // The workstation's own database file, the default.
    QCOMPARE(main->StatusBar1->PanelText(4), QStringLiteral("Banco: local (Data/qn.fdb)"));
    // With exactly one client the first show makes it the active one without asking.
    QCOMPARE(services->Info.Name(), shown);
    QCOMPARE(main->windowTitle(), QStringLiteral("Leitor de Ensaios Quenara"));
    // Neither an empty database nor a single client brings up the client list.
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY(boxes.boxes.isEmpty());
}

void TestMainWindow::menuAndToolBar() {
    MainWindow* main = showMain();
    QStringList menus;
    for (QAction* action : main->MainMenu1->actions()) {
        menus << action->text();
    }
    QCOMPARE(menus, QStringList({"Cadastros", "Ferramentas", "Configurações", "Sobre..."}));
    QStringList tools;
    for (QAction* action : main->ToolBar1->actions()) {
        auto* button = qobject_cast<QToolButton*>(main->ToolBar1->widgetForAction(action));
        // A separator has no button text, so a bar stands for it and its place is checked with the
        // rest.
        tools << (action->isSeparator() ? QStringLiteral("|") : button->text());
    }
    QCOMPARE(tools, QStringList({"Análises...", "Frota...", "|", "Análises On-Line...",
                                 "Importar Análises...", "|", "Fechar"}));
    QCOMPARE(main->ToolBar1->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    QCOMPARE(main->actImport->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    QCOMPARE(main->actCancel->toolTip(), QStringLiteral("Encerrar programa"));
    // Reachable only by their keys.
    for (QAction* hidden : {main->actClearDB, main->actHelp}) {
        // Each menu or tool bar that shows an action adds to its associated objects, so a count of
        // one means that it is offered nowhere else.
        QVERIFY(hidden->associatedObjects().size() == 1);  // the window itself
    }
}

void TestMainWindow::listInsistsOnAnActiveClient() {
    // The null name makes this a client that cannot be activated.
    addClient(1, QString(), QStringLiteral("11111111000111"));
    addClient(2, QStringLiteral("Força e Luz"), QStringLiteral("22222222000122"));
    QnTest::BoxRecorder boxes;
    bool listSeen = false;
    bool stayedAfterEsc = false;
    bool stayedAfterEmptyName = false;
    bool activeEnabled = false;
    // Registered before the window is shown, since with two clients the first show itself opens
    // the list.
    onModal<ClientList>(
        [&](ClientList* list) {
            activeEnabled = list->actActive->isEnabled();
            // Esc is refused and raises the first of the two boxes; the client without a name
            // raises the second.
            QTest::keyClick(list->DBGrid1, Qt::Key_Escape);
            stayedAfterEsc = list->isVisible();
            list->IBrwSrc->SetRecNo(1);  // the client without a company name
            list->actActive->trigger();
            stayedAfterEmptyName = list->isVisible();
            // A client with a name is accepted, and in this mode that alone closes the list.
            list->IBrwSrc->SetRecNo(2);
            list->actActive->trigger();
        },
        &listSeen);
    MainWindow* main = showMain();
    // The wait runs the event loop in which the list opens, is handled and closes again.
    QTRY_COMPARE(main->StatusBar1->PanelText(3), QStringLiteral("Força e Luz"));
    QVERIFY(listSeen);
    QVERIFY(activeEnabled);
    QVERIFY(stayedAfterEsc);
    QVERIFY(stayedAfterEmptyName);
    // Only the refusals speak: accepting the second client adds no box.
    QCOMPARE(boxes.texts(), QStringList({"É obrigatório ativar um cliente antes de prosseguir!",
                                         "É obrigatório ativar um cliente antes de prosseguir!"}));
    QCOMPARE(boxes.boxes.first().title, QStringLiteral("Atenção"));
    QCOMPARE(services->Info.Code(), 2);
    QCOMPARE(services->Info.Cnpj(), QStringLiteral("22222222000122"));
}

void TestMainWindow::listFromTheMenuActivatesAndInforms() {
    addClient(1, QStringLiteral("Usina Norte"), QStringLiteral("11111111000111"));
    MainWindow* main = showMain();
    QTRY_VERIFY(main->FirstShowDone());
    QCOMPARE(services->Info.Name(), QStringLiteral("Usina Norte"));
    // One client: nothing to choose.
    bool enabledWithOne = true;
    onModal<ClientList>([&](ClientList* list) {
        enabledWithOne = list->actActive->isEnabled();
        list->actCancel->trigger();
    });
    // Returns when the list has closed, so the flag can be checked right after it.
    main->actCli->trigger();
    QVERIFY(!enabledWithOne);

    // Added while the program runs; the list opened next already has two rows and lets one be
    // chosen.
    addClient(2, QStringLiteral("Cia [Filial Sul] Ltda"), QStringLiteral("22222222000122"));
    QnTest::BoxRecorder boxes;
    QString cnpjShown;
    bool stayedOpen = false;
    // Opened from the menu, the list confirms the choice with a box and stays open, so it has to
    // be cancelled.
    onModal<ClientList>([&](ClientList* list) {
        const int cnpjColumn = 2;
        // Rows of the model count from 0 while SetRecNo counts from 1: row 1 and record 2 are the
        // same client.
        cnpjShown = list->DBGrid1->Model()->index(1, cnpjColumn).data().toString();
        list->IBrwSrc->SetRecNo(2);
        list->actActive->trigger();
        stayedOpen = list->isVisible();
        list->actCancel->trigger();
    });
    main->actCli->trigger();
    QVERIFY(stayedOpen);
    // The model adds the punctuation: 22222222000122 is shown as 22.222.222/0001-22.
    QCOMPARE(cnpjShown, QStringLiteral("22.222.222/0001-22"));
    // The bracketed part of the message is what shows.
    QCOMPARE(boxes.texts(), QStringList({"Filial Sul"}));
    QCOMPARE(boxes.boxes.first().title, QStringLiteral("Informação"));
    // The brackets shorten only the message; the status bar has the full name.
    QCOMPARE(main->StatusBar1->PanelText(3), QStringLiteral("Cia [Filial Sul] Ltda"));
}

void TestMainWindow::aboutShowsTheBuild() {
    QString label;
    onModal<AboutDialog>([&](AboutDialog* about) {
        QApplication::setActiveWindow(about);
        // The build text may come after the dialog is up, so it is waited for before it is read.
        QTRY_VERIFY(about->Label5->text().contains(QStringLiteral("Build")));
        label = about->Label5->text();
        QTest::keyClick(about, Qt::Key_Return);  // the default button "Ok"
    });
    MainWindow* main = showMain();
    // Blocks until the dialog is closed, so the label is filled when it is compared.
    main->actAbout->trigger();
    QCOMPARE(label, QStringLiteral("Leitor de ensaios (Build %1)").arg(ProgramVersionText()));
    QVERIFY(!ProgramVersionText().isEmpty());
}

void TestMainWindow::helpAndEscReachTheirActions() {
    // QFile::copy does not create folders, so the target folder has to be made first.
    QDir(m_dir->path()).mkpath(QStringLiteral("help"));
    QFile::copy(QStringLiteral(QN_SOURCE_DIR "/help/index.html"), m_dir->file("help/index.html"));
    QList<QUrl> opened;
    // Takes the place of the real opener: the address is recorded and true reports success, so no
    // browser starts.
    Help::SetOpener([&opened](const QUrl& url) {
        opened << url;
        return true;
    });
    MainWindow* main = showMain();
    QVERIFY(QTest::qWaitForWindowActive(main));
    QTest::keyClick(main, Qt::Key_F1);
    QCOMPARE(opened, QList<QUrl>({QUrl::fromLocalFile(m_dir->file("help/index.html"))}));
    // Esc asks first: "Não" keeps the program open, "Sim" ends it.
    QnTest::BoxRecorder boxes;
    // The answers are used up in order, one for each question.
    boxes.answers = {false, true};
    QTest::keyClick(main, Qt::Key_Escape);
    QCOMPARE(boxes.texts(), QStringList({"Encerrar o programa?"}));
    QCOMPARE(boxes.boxes.first().defaultButton, BoxDefault::No);
    QVERIFY(main->isVisible());
    QTest::keyClick(main, Qt::Key_Escape);
    QCOMPARE(boxes.texts().size(), 2);
    QVERIFY(!main->isVisible());
}

// The last column tells whether the tables end up empty. In the first two rows the answer is never
// used, because the confirmation is not reached.
void TestMainWindow::clearing_data() {
    QTest::addColumn<QString>("typed");  // empty: the prompt is cancelled
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<bool>("emptied");
    const QString question = DatabaseClearing::ConfirmationText();
    QTest::newRow("cancelled prompt") << "" << true << QStringList() << false;
    QTest::newRow("wrong password")
        << "telvix.02" << true << QStringList({"Senha incorreta."}) << false;
    QTest::newRow("answer no") << "telvix.01" << false << QStringList({question}) << false;
    QTest::newRow("lower case entry matches")
        << "telvix.01" << true << QStringList({question}) << true;
}

void TestMainWindow::clearing() {
    QFETCH(QString, typed);
    QFETCH(bool, answer);
    QFETCH(QStringList, boxes);
    QFETCH(bool, emptied);
    addClient(1, QStringLiteral("Usina Norte"), QStringLiteral("11111111000111"));
    services->RunSql(0, QStringLiteral("insert into tbclientes (codigo, empresa) values (1, 'X')"),
                     true);
    // One row in each of two tables, so the clearing has to go beyond the client table.
    QCOMPARE(rowsInAllTables(), 2);
    QnTest::BoxRecorder recorder;
    recorder.answers << answer;
    QString entry;
    QString shown;
    // A check that fails in here ends only this function, not the test around it.
    onModal<PasswordPrompt>([&](PasswordPrompt* login) {
        QCOMPARE(login->windowTitle(), QStringLiteral("Autenticação"));
        // Ok stays disabled as long as nothing has been typed.
        QVERIFY(!login->actOk->isEnabled());
        if (typed.isEmpty()) {
            QTest::keyClick(login->Edit1, Qt::Key_Escape);
            return;
        }
        typeText(login->Edit1, typed);
        // Read before the prompt is accepted; the dialog cannot be relied on afterwards.
        entry = login->Edit1->text();
        shown = login->Edit1->displayText();
        QTest::keyClick(login->Edit1, Qt::Key_Return, Qt::ControlModifier);
    });
    MainWindow* main = showMain();
    QVERIFY(QTest::qWaitForWindowActive(main));
    QTest::keyClick(main, Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    QStringList texts = recorder.texts();
    if (emptied) {
        // The clearing ends by saying where the copy taken before it is.
        QCOMPARE(texts.size(), boxes.size() + 1);
        const auto copy =
            QRegularExpression(QStringLiteral("^Banco de dados limpo\\. A cópia de segurança de "
                                              "antes da limpeza está em (.+/Data/copias/"
                                              "qn-\\d{4}-\\d\\d-\\d\\d-\\d{6}-limpeza\\.fbk)\\.$"))
                .match(texts.takeLast());
        QVERIFY2(copy.hasMatch(), qPrintable(recorder.texts().join('\n')));
        // The copy belongs in this test's own program directory, not in some other installation.
        QVERIFY(copy.captured(1).startsWith(m_dir->path()));
        QVERIFY(QFileInfo(copy.captured(1)).size() > 0);
    }
    QCOMPARE(texts, boxes);
    if (!typed.isEmpty()) {
        // The prompt turns letters into capitals as they are typed, which is how a lower case
        // entry matches.
        QCOMPARE(entry, typed.toUpper());
        // One asterisk for each character typed.
        QCOMPARE(shown, QString(typed.size(), QLatin1Char('*')));
    }
    if (boxes.value(0) == QStringLiteral("Senha incorreta.")) {
        QCOMPARE(recorder.boxes.first().title, QStringLiteral("Não Conformidade"));
    }
    // Clearing is all or nothing in these rows: either both rows go or both stay.
    QCOMPARE(rowsInAllTables(), emptied ? 0 : 2);
    // The wait window must be gone however the run ended.
    QVERIFY(WaitWindow() == nullptr);
    // The "No" default is checked only where the question was the first box; after a wrong
    // password the first box is the error.
    if (!boxes.isEmpty() && boxes.first() == DatabaseClearing::ConfirmationText()) {
        QCOMPARE(recorder.boxes.first().defaultButton, BoxDefault::No);
    }
    // After clearing the deleted client is no longer active nor named; otherwise it stays.
    const QString client = emptied ? QString() : QStringLiteral("Usina Norte");
    QCOMPARE(services->Info.Name(), client);
    QTRY_COMPARE(main->StatusBar1->PanelText(3), client);
}

// On the real confirmation box Enter answers "Não": the tables keep their rows.
void TestMainWindow::clearingConfirmationEnterMeansNo() {
    addClient(1, QStringLiteral("Usina Norte"), QStringLiteral("11111111000111"));
    // Both handlers are set up beforehand. The prompt comes first, and the one for the message box
    // keeps waiting until its own type appears.
    onModal<PasswordPrompt>([&](PasswordPrompt* login) {
        typeText(login->Edit1, QStringLiteral("telvix.01"));
        QTest::keyClick(login->Edit1, Qt::Key_Return, Qt::ControlModifier);
    });
    bool asked = false;
    onModal<QMessageBox>(
        [](QMessageBox* box) {
            // QCOMPARE needs both sides of the same type, and button() returns the base class.
            QCOMPARE(static_cast<QAbstractButton*>(box->defaultButton()),
                     box->button(QMessageBox::No));
            QTest::keyClick(box, Qt::Key_Return);
        },
        &asked);
    MainWindow* main = showMain();
    QVERIFY(QTest::qWaitForWindowActive(main));
    // No recorder exists in this test, so the question appears as a real message box.
    QTest::keyClick(main, Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY(asked);
    QCOMPARE(rowsIn(QStringLiteral("aae")), 1);
    QCOMPARE(main->StatusBar1->PanelText(3), QStringLiteral("Usina Norte"));
}

// The caller needs a recorder with its answer ready before this call, because the question follows
// as soon as the password is accepted.
MainWindow* TestMainWindow::clearWithFactoryPassword() {
    onModal<PasswordPrompt>([](PasswordPrompt* login) {
        typeText(login->Edit1, QStringLiteral("TELVIX.01"));
        login->actOk->trigger();
    });
    MainWindow* main = showMain();
    // The prompt, the question and the clearing all run inside this call, so callers can check
    // boxes and tables at once.
    main->actClearDB->trigger();
    return main;
}

void TestMainWindow::clearingStopsAtTheFirstFailure() {
    // Tables made after the schema come last in the catalogue: the parent's delete fails while
    // its child still references it.
    services->RunSql(0, QStringLiteral("create table zz_parent (id integer primary key)"), true);
    // Created after its parent, so the parent's turn comes while this row still refers to it.
    services->RunSql(
        0, QStringLiteral("create table zz_child (id integer references zz_parent (id))"), true);
    services->RunSql(0, QStringLiteral("insert into zz_parent values (1)"), true);
    services->RunSql(0, QStringLiteral("insert into zz_child values (1)"), true);
    addClient(1, QStringLiteral("Usina Norte"), QStringLiteral("11111111000111"));
    QnTest::BoxRecorder recorder;
    recorder.answers << true;
    MainWindow* main = clearWithFactoryPassword();
    // The question and then the error: the message that reports a finished clearing does not
    // appear.
    QCOMPARE(recorder.boxes.size(), 2);
    QCOMPARE(recorder.boxes.at(1).title, QStringLiteral("Leitor de Ensaios Quenara"));
    QCOMPARE(recorder.boxes.at(1).icon, BoxIcon::Critical);
    QVERIFY(WaitWindow() == nullptr);
    // What was emptied before the failure stays empty; the tables from the failing one onwards
    // keep their rows.
    QCOMPARE(rowsIn(QStringLiteral("aae")), 0);
    QCOMPARE(rowsIn(QStringLiteral("zz_parent")), 1);
    QCOMPARE(rowsIn(QStringLiteral("zz_child")), 1);
    QVERIFY(main->isVisible());
}

// A copy that cannot be written leaves every row where it was.
void TestMainWindow::clearingNeedsItsCopy() {
    addClient(1, QStringLiteral("Usina Norte"), QStringLiteral("11111111000111"));
    // An ordinary file takes the name of the folder for the copies, so no copy can be written
    // below it.
    QFile blocker(m_dir->file(QStringLiteral("Data/copias")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QnTest::BoxRecorder recorder;
    recorder.answers << true;
    MainWindow* main = clearWithFactoryPassword();
    // Again the question and then the error, this time before the first delete.
    QCOMPARE(recorder.boxes.size(), 2);
    // Only the start is compared, because the rest of the file name depends on the time of the
    // run.
    QVERIFY2(recorder.boxes.at(1).text.startsWith(
                 QStringLiteral("A cópia de segurança automática %1/Data/copias/qn-")
                     .arg(m_dir->path())),
             qPrintable(recorder.boxes.at(1).text));
    QCOMPARE(recorder.boxes.at(1).icon, BoxIcon::Critical);
    QCOMPARE(rowsIn(QStringLiteral("aae")), 1);
    QVERIFY(WaitWindow() == nullptr);
    QVERIFY(QFile::remove(blocker.fileName()));
}

void TestMainWindow::clearingPasswordCommand() {
    // The command returns 0 when the password was stored and 1 when it was refused.
    QCOMPARE(DatabaseClearing::SetPasswordCommand(QStringLiteral("nova.2024")), 0);
    // Letter case makes no difference, which has to be so because the prompt hands over capitals.
    QVERIFY(DatabaseClearing::PasswordMatches(QStringLiteral("NOVA.2024")));
    QVERIFY(DatabaseClearing::PasswordMatches(QStringLiteral("nova.2024")));
    // The factory password stops working once another has been set.
    QVERIFY(!DatabaseClearing::PasswordMatches(QStringLiteral("TELVIX.01")));
    QCOMPARE(DatabaseClearing::SetPasswordCommand(QStringLiteral("  ")), 1);
    // The refused blank password has left the earlier one in force.
    QVERIFY(DatabaseClearing::PasswordMatches(QStringLiteral("NOVA.2024")));
    // Never stored in clear.
    QFile settings(m_dir->file(QStringLiteral("System/install.ini")));
    QVERIFY(settings.open(QIODevice::ReadOnly));
    // The whole file is put in capitals first, so the password would be found in either letter
    // case.
    QVERIFY(!settings.readAll().toUpper().contains("NOVA.2024"));
    // The blanks that pad the name are cut off before it is quoted.
    QCOMPARE(DatabaseClearing::DeleteStatement(QStringLiteral("AAE    ")),
             QStringLiteral("delete from \"AAE\""));
}

void TestMainWindow::importChoosesTheNewClient() {
    QFile file(m_dir->file(QStringLiteral("clientes.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file is in Latin-1 with Windows line ends; \xe9 is "é", which has to come out right in
    // the client's name.
    file.write(
        "insert into tbclientes (codigo, empresa, cnpj) values "
        "(15, 'Companhia El\xe9trica', '12.345.678/0001-99');\r\n");
    file.close();
    QnTest::BoxRecorder boxes;
    onModal<ImportWindow>([&](ImportWindow* window) {
        window->FilenameEdit1->setText(file.fileName());
        window->actimport->trigger();
        // The window stays open after the import and is closed by hand, which lets the trigger in
        // the main window return.
        window->actCancel->trigger();
    });
    MainWindow* main = showMain();
    QTRY_VERIFY(main->FirstShowDone());
    // The database is still empty, so no client is active before the import.
    QCOMPARE(main->StatusBar1->PanelText(3), QString());
    main->actImport->trigger();
    QCOMPARE(boxes.texts().size(), 1);  // the summary
    // The code comes from the imported row, and the client becomes active without being chosen in
    // the list.
    QCOMPARE(services->Info.Code(), 15);
    QCOMPARE(services->Info.Name(), QStringLiteral("Companhia Elétrica"));
    QCOMPARE(main->StatusBar1->PanelText(3), QStringLiteral("Companhia Elétrica"));
}

// "Detalhes" and a double-click on a client make it the active client and open its analyses.
void TestMainWindow::clientDetailsOpenItsAnalyses_data() {
    QTest::addColumn<bool>("doubleClick");
    QTest::newRow("Detalhes") << false;
    QTest::newRow("double-click") << true;
}

void TestMainWindow::clientDetailsOpenItsAnalyses() {
    QFETCH(bool, doubleClick);
    addClient(1, QStringLiteral("Usina Norte"), QStringLiteral("11111111000111"));
    MainWindow* main = showMain();
    QTRY_VERIFY(main->FirstShowDone());
    // Added only after the first show, which with two clients would have opened the list by
    // itself.
    addClient(2, QStringLiteral("Filial Sul"), QStringLiteral("22222222000122"));
    QString managerClient;
    onModal<ClientList>([&](ClientList* list) {
        QTRY_COMPARE(list->IBrwSrc->RecordCount(), 2);
        list->IBrwSrc->SetRecNo(2);
        // Registered from inside the other handler, before the action that opens the manager on
        // top of the list.
        onModal<AnalysesManager>([&](AnalysesManager* manager) {
            // Read while the manager is open, so the client must already be active at that moment
            // and not only after closing.
            managerClient = services->Info.Name();
            manager->actCancel->trigger();
        });
        if (doubleClick) {
            // Row 1 is the second client, as rows count from 0; the cell only provides a place to
            // click.
            const QModelIndex cell = list->DBGrid1->Model()->index(1, 1);
            const QPoint centre = list->DBGrid1->visualRect(cell).center();
            // A double-click comes after the first click of the pair.
            QTest::mouseClick(list->DBGrid1->viewport(), Qt::LeftButton, {}, centre);
            QTest::mouseDClick(list->DBGrid1->viewport(), Qt::LeftButton, {}, centre);
        } else {
            list->actView->trigger();
        }
        // Runs after the manager has closed, and the list has to be closed as well before the main
        // window gets control back.
        list->actCancel->trigger();
    });
    QnTest::BoxRecorder boxes;
    main->actCli->trigger();
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    QCOMPARE(managerClient, QStringLiteral("Filial Sul"));
    QCOMPARE(services->Info.Code(), 2);
    // Opening the details activates the client without the box that the activate action of the
    // same list shows.
    QCOMPARE(boxes.texts(), QStringList());
}

// Every image number a window uses shows a picture of the program's icon theme: the actions of
// the windows, the progress tree of the online update and the "Testar" buttons.
void TestMainWindow::everyImageHasAPictureOfTheTheme() {
    QCOMPARE(QIcon::themeName(), IconRegistry::ThemeName());
    MainWindow* main = showMain();
    // These windows are never shown; their actions have their icons after construction. The
    // pointers free them at the end of the test.
    std::vector<std::unique_ptr<QWidget>> windows;
    windows.emplace_back(new AnalysesManager);
    windows.emplace_back(new ClientList);
    windows.emplace_back(new ConnectionSettingsDialog);
    windows.emplace_back(new MailSettingsDialog);
    windows.emplace_back(new ImportWindow);
    windows.emplace_back(new ExcelExportDialog);
    auto* progress = new OnlineUpdateProgressWindow;
    windows.emplace_back(progress);
    QStringList withoutPicture;
    int checked = 0;
    auto check = [&](const QString& where, int image, const QIcon& icon) {
        ++checked;
        // An icon taken from a theme has a name. One that is not null but has no name did not come
        // from the theme and counts as missing.
        if (icon.isNull() || icon.name().isEmpty()) {
            withoutPicture << QStringLiteral("%1 (%2)").arg(where).arg(image);
        }
    };
    QList<QAction*> actions = main->findChildren<QAction*>();
    for (const auto& window : windows) {
        actions << window->findChildren<QAction*>();
    }
    for (QAction* action : actions) {
        // Actions without the property, or with a negative number, use no image and are passed
        // over.
        const QVariant image = action->property("ImageIndex");
        if (image.isValid() && image.toInt() >= 0) {
            check(action->objectName(), image.toInt(), action->icon());
        }
    }
    for (int image :
         {OnlineUpdateProgressWindow::kRunningImage, OnlineUpdateProgressWindow::kFinishedImage,
          OnlineUpdateProgressWindow::kTransfersDoneImage,
          OnlineUpdateProgressWindow::kRunEndedImage}) {
        // The tree owns the node and frees it along with the window.
        auto* node = new QTreeWidgetItem(progress->TreeView1, {QStringLiteral("Tarefa")});
        OnlineUpdateProgressWindow::SetNodeImage(node, image);
        check(QStringLiteral("nó"), image, node->icon(0));
    }
    // Faults are collected first, so one failure names all the images without a picture.
    QVERIFY2(withoutPicture.isEmpty(), qPrintable(withoutPicture.join(QStringLiteral(", "))));
    // Guards against a pass in which the search found hardly any images to check.
    QVERIFY(checked > 20);
    // Index 3 follows from the order in which the windows were added above.
    auto* mail = static_cast<MailSettingsDialog*>(windows.at(3).get());
    QCOMPARE(mail->actTest->icon().name(), QStringLiteral("network-connect"));
    QCOMPARE(progress->TreeView1->topLevelItem(1)->icon(0).name(), QStringLiteral("dialog-ok"));
}

namespace {
// The fleet windows open now.
QList<FleetWindow*> shownFleetWindows() {
    QList<FleetWindow*> shown;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // Hidden fleet windows are not counted, even if their objects still exist.
        if (auto* fleet = qobject_cast<FleetWindow*>(widget); fleet && fleet->isVisible()) {
            shown << fleet;
        }
    }
    return shown;
}
}  // namespace

// "Abrir a Situação da Frota ao iniciar" (Configurações): off on a new installation; checked, it
// is kept in the settings file beside the others and the next start opens the fleet window.
void TestMainWindow::fleetWindowAtStart() {
    // A single client is activated silently, so no client list gets in the way of the first show.
    addClient(1, QStringLiteral("Elétrica Sul S.A."), QStringLiteral("12345678000199"));
    MainWindow* main = showMain();
    QTRY_VERIFY(main->FirstShowDone());
    QVERIFY(!main->actOpenFleetAtStart->isChecked());
    QVERIFY(main->actOpenFleetAtStart->isCheckable());
    QVERIFY(shownFleetWindows().isEmpty());
    // Index 2 is "Configurações", the third menu of the bar.
    QMenu* settings = main->MainMenu1->actions().at(2)->menu();
    QVERIFY(settings->actions().contains(main->actOpenFleetAtStart));
    QCOMPARE(main->actOpenFleetAtStart->text(),
             QStringLiteral("Abrir a Situação da Frota ao iniciar"));
    // Toggles the check mark and writes the setting at once, without waiting for the program to
    // close.
    main->actOpenFleetAtStart->trigger();
    QVERIFY(main->actOpenFleetAtStart->isChecked());
    QVERIFY(ConnectionSettingsFile::OpenFleetAtStart());
    const IniFile ini(ConnectionSettingsFile::FileName());
    // Writing the new section must not cost the file the connection settings it already holds.
    QVERIFY(ini.SectionExists(QStringLiteral("SourceServer")));
    QVERIFY(ini.SectionExists(QStringLiteral("Start")));
    // Deleting the window and creating another in the same program directory stands for a restart.
    delete m_main;

    main = showMain();
    QTRY_VERIFY(main->FirstShowDone());
    QVERIFY(main->actOpenFleetAtStart->isChecked());
    // The fleet window may open a little after the first show is done, so it is waited for.
    QTRY_COMPARE(shownFleetWindows().size(), 1);
    // The database has a client but no analyses, so the fleet has no rows.
    QCOMPARE(shownFleetWindows().first()->Model()->AllRowsList().size(), 0);
    // Removed by hand, or the last check would find this window and not one opened by the next
    // start.
    delete shownFleetWindows().first();

    // The second trigger switches the option off again, and the start that follows must open no
    // fleet window.
    main->actOpenFleetAtStart->trigger();
    QVERIFY(!ConnectionSettingsFile::OpenFleetAtStart());
    delete m_main;
    main = showMain();
    QTRY_VERIFY(main->FirstShowDone());
    QVERIFY(shownFleetWindows().isEmpty());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
