/*
 * Walks the online update wizard through login, password and download pages and checks buttons,
 * message boxes, lists and stored rows after each step. The fixture supplies a laboratory server
 * database, and results are read back both there and in the local tables. A typical test calls
 * openWizard, fills the fields with login and triggers actNext, whose work is finished when the
 * call returns, so the checks can follow at once. Windows that block inside such a call are
 * handled by onNextModal, which must be set up beforehand. The wizard is deleted before the
 * fixture is torn down.
 */
#include "app/AppServices.h"
#include "app/ErrorGuard.h"
#include "app/ProgramConnections.h"
#include "app/Scramble.h"
#include "forms/MainWindow.h"
#include "platform/DatabaseConnection.h"
#include "platform/Field.h"
#include "platform/MaskEdit.h"
#include "platform/Query.h"
#include "settings/ConnectionErrorDialog.h"
#include "support/LabServer.h"
#include "support/TestSupport.h"
#include "sync/DigestList.h"
#include "sync/OnlineUpdateProgressWindow.h"
#include "sync/OnlineUpdateWizard.h"
#include "sync/SyncErrorLogWindow.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTcpServer>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <memory>

namespace {
// Runs the handler on the next modal window that opens, then closes that window.
void onNextModal(std::function<void(QWidget*)> handler) {
    // The timer has no parent and lives on the heap because it must outlast this call; the handler
    // below disposes of it.
    auto* timer = new QTimer;
    // An interval of 0 fires on each pass of the event loop, including the nested loop of a modal
    // window. That lets the handler run while the test itself is still blocked in trigger().
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, [timer, handler] {
        QWidget* modal = QApplication::activeModalWidget();
        // No modal window yet, so the timer keeps polling. Call this helper only when a modal
        // window is sure to follow.
        if (modal == nullptr) {
            return;
        }
        // Stopped before the handler runs, so a handler that spins the event loop can't be entered
        // twice. deleteLater is needed because the timer is still emitting its signal here.
        timer->stop();
        timer->deleteLater();
        handler(modal);
        // Closing the window ends its modal loop, and only then does the call that opened it
        // return to the test.
        modal->close();
    });
    timer->start();
}
}  // namespace

// The online update wizard, its progress and error log windows, and the main window's command,
// driven in-process against a real laboratory database.
class TestOnlineUpdateWizard : public QObject {
    Q_OBJECT

private:
    QnTest::LabFixture m_fixture;
    QnTest::LabDatabase& lab() { return m_fixture.lab(); }
    // Becomes null by itself when the wizard is destroyed, so a test may let the wizard close and
    // cleanup can still delete the pointer.
    QPointer<OnlineUpdateWizard> m_wizard;

    // Connects on every call because destroying a wizard closes the shared connection. The pause
    // at the end of a run is set to 0 to keep tests quick; progressTreeAndErrorLog raises it
    // again.
    OnlineUpdateWizard* openWizard() {
        connections->myConn->Connect();
        m_wizard = new OnlineUpdateWizard;
        m_wizard->ProgressCloseDelay = 0;
        m_wizard->show();
        return m_wizard;
    }

    // Only fills in the fields; the caller triggers actNext to submit them.
    void login(const QString& cnpj, const QString& code) {
        m_wizard->edCnpj->setText(cnpj);
        m_wizard->edCodigo->setText(code);
    }

    // The table name is joined into the SQL as it stands, so pass fixed names only.
    int localCount(const QString& table) {
        return QnTest::LocalValue(QStringLiteral("select count(*) from ") + table).toInt();
    }

private slots:
    void initTestCase() { QnTest::InitEngine(); }

    // SetUp returns a text saying what is missing, or an empty one when the databases are ready;
    // with something missing the test is skipped, not failed.
    void init() {
        const QString missing = m_fixture.SetUp();
        if (!missing.isEmpty()) {
            QSKIP(qPrintable(missing));
        }
    }

    // The wizard goes first, since its destructor still works on the remote connection that
    // belongs to the fixture's database.
    void cleanup() {
        delete m_wizard.data();
        m_fixture.TearDown();
    }

    // The button asks for some C.N.P.J. and a code that is neither empty nor 0. Completeness is
    // not its concern: "1234" with code 5 enables it, and the same pair is refused later by
    // failedAuthenticationStaysOnTheLoginPage.
    void authChange_data() {
        QTest::addColumn<QString>("cnpj");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("both") << "12345678000199"
                              << "101" << true;
        QTest::newRow("partial C.N.P.J.") << "1234"
                                          << "5" << true;
        QTest::newRow("code 0") << "12345678000199"
                                << "0" << false;
        QTest::newRow("no C.N.P.J.") << ""
                                     << "101" << false;
        QTest::newRow("no code") << "12345678000199"
                                 << "" << false;
    }

    void authChange() {
        QFETCH(QString, cnpj);
        QFETCH(QString, code);
        QFETCH(bool, enabled);
        openWizard();
        QCOMPARE(m_wizard->PageControl1->currentWidget(), m_wizard->tsLogin);
        // Checked before typing, so the enabled rows prove a change and not just a starting state.
        QVERIFY(!m_wizard->actNext->isEnabled());
        login(cnpj, code);
        QCOMPARE(m_wizard->actNext->isEnabled(), enabled);
    }

    void failedAuthenticationStaysOnTheLoginPage() {
        QnTest::BoxRecorder boxes;
        openWizard();
        login("1234", "5");
        m_wizard->actNext->trigger();
        // The message shows the C.N.P.J. as the mask holds it: the four digits of "1234" fill
        // 12.34 and the open places stay as underscores.
        QCOMPARE(boxes.texts(), QStringList({"Autenticação falhou. Erro: Código 5 e/ou C.N.P.J. "
                                             "12.34_.___/____-__ inválidos."}));
        QCOMPARE(boxes.boxes.first().title, ErrorGuard::ApplicationTitle());
        QCOMPARE(m_wizard->PageControl1->currentWidget(), m_wizard->tsLogin);
        // After a refusal the same input can't be sent again; changing the code from 5 to 51 is
        // enough to enable the button.
        QVERIFY(!m_wizard->actNext->isEnabled());
        m_wizard->edCodigo->setText("51");
        QVERIFY(m_wizard->actNext->isEnabled());
    }

    // Customer 101 already has a password, so the page asks for it once, without the confirmation
    // field, and offers to send a reminder.
    void passwordThenDownload() {
        QnTest::BoxRecorder boxes;
        openWizard();
        login("12345678000199", "101");
        m_wizard->actNext->trigger();
        QCOMPARE(m_wizard->PageControl1->currentWidget(), m_wizard->tsPassword);
        QCOMPARE(m_wizard->Label5->text(), QString("Senha"));
        // isHidden looks at the widget's own flag, while isVisible also needs every parent to be
        // shown.
        QVERIFY(m_wizard->edPassConf->isHidden());
        QVERIFY(m_wizard->actSendPass->isVisible() && m_wizard->actSendPass->isEnabled());
        QVERIFY(!m_wizard->actNext->isEnabled());
        QVERIFY(m_wizard->btCancel->isVisible());
        // A wrong password is refused when "Próximo" is pressed, not by a grey button.
        m_wizard->edPass->setText("Quenara");
        QVERIFY(m_wizard->actNext->isEnabled());
        // "Quenara" differs from the accepted "quenara" only in its first letter, so this also
        // pins down that case matters.
        m_wizard->actNext->trigger();
        QCOMPARE(boxes.texts(), QStringList({"Senha inválida."}));
        QCOMPARE(boxes.boxes.first().icon, BoxIcon::Warning);
        QCOMPARE(m_wizard->PageControl1->currentWidget(), m_wizard->tsPassword);
        // The refused text is left selected, so typing replaces it.
        QCOMPARE(m_wizard->edPass->selectedText(), QString("Quenara"));
        // Emptied so that the check after the second attempt proves that no further box appeared.
        boxes.boxes.clear();
        m_wizard->edPass->setText("quenara");
        QVERIFY(m_wizard->actNext->isEnabled());
        // The whole download runs inside this call, and the progress window has come and gone when
        // it returns.
        m_wizard->actNext->trigger();
        QCOMPARE(m_wizard->PageControl1->currentWidget(), m_wizard->tsUpdate);
        QVERIFY(boxes.boxes.isEmpty());
        QVERIFY(m_wizard->actOk->isEnabled());
        QVERIFY(!m_wizard->actNext->isEnabled());
        QVERIFY(m_wizard->btCancel->isHidden());
        QVERIFY(m_wizard->ProgressWindow() == nullptr);
        QCOMPARE(m_wizard->lbTask->text(), QString("Processo finalizado"));
        QCOMPARE(lab().logLines(101).size(), 10);
        QCOMPARE(localCount("aac"), 3);
        // The last page tells what arrived, and the delivery's digest.
        QCOMPARE(m_wizard->lbSummary->text(),
                 QString("Amostras recebidas: 3\nCromatografias: %1\nFísico-químicos: %2")
                     .arg(localCount("aan"))
                     .arg(localCount("aao")));
        QVERIFY(localCount("aan") > 0 && localCount("aao") > 0);
        // What each sample brought, as --sync prints it.
        QVERIFY(!m_wizard->lstSamples->isHidden());
        QStringList samples;
        for (int i = 0; i < m_wizard->lstSamples->count(); ++i) {
            samples << m_wizard->lstSamples->item(i)->text();
        }
        QCOMPARE(samples,
                 QStringList({"Amostra 26001: amostra nova; cromatografia CR-1/2026 adicionada; 2 "
                              "histórico(s) adicionado(s)",
                              "Amostra 26002: amostra nova; físico-químico FQ-3/2026 adicionado",
                              "Amostra 26005: amostra nova; cromatografias CR-9/2026, CR-9A/2026 "
                              "adicionadas; 1 histórico(s) adicionado(s)"}));
        QVERIFY(!m_wizard->lstDigest->isHidden());
        // Both results named here are the ones sample 26005 brought in the list above.
        QCOMPARE(m_wizard->lstDigest->item(0)->text(),
                 QString("Novos resultados: RG-7781: CR-9/2026, CR-9A/2026"));
        QCOMPARE(m_wizard->lstDigest->item(2)->text(),
                 QString("Pioraram: RG-7781: Normal → Crítico (Cromatografia: Acomp. 3)"));
        // "Concluir" closes the wizard, and its destruction the remote connection.
        m_wizard->actOk->trigger();
        // The wizard is destroyed from the event loop some time after the trigger, hence the wait
        // for the pointer to become null.
        QTRY_VERIFY(m_wizard.isNull());
        QVERIFY(!connections->myConn->Connected());
    }

    // An empty password is accepted as a new one, as long as the confirmation is empty too.
    void newPassword_data() {
        QTest::addColumn<QString>("password");
        QTest::newRow("a password") << "segredo";
        QTest::newRow("empty") << "";
    }

    // Customer 102 has no password yet, so the page asks for a new one with its confirmation and
    // offers no reminder.
    void newPassword() {
        QFETCH(QString, password);
        QnTest::BoxRecorder boxes;
        openWizard();
        login("23456789000110", "102");
        m_wizard->actNext->trigger();
        QCOMPARE(m_wizard->PageControl1->currentWidget(), m_wizard->tsPassword);
        QCOMPARE(m_wizard->Label5->text(), QString("Nova Senha"));
        QVERIFY(!m_wizard->edPassConf->isHidden() && m_wizard->edPassConf->isEnabled());
        QVERIFY(!m_wizard->actSendPass->isVisible());
        // With the confirmation still empty, the added "x" gives a mismatch in both rows:
        // "segredox" against "" and "x" against "".
        m_wizard->edPass->setText(password + "x");
        QVERIFY(!m_wizard->actNext->isEnabled());
        m_wizard->edPass->setText(password);
        m_wizard->edPassConf->setText(password);
        QVERIFY(m_wizard->actNext->isEnabled());
        m_wizard->actNext->trigger();
        QCOMPARE(boxes.texts().first(), QString("Senha atualizada com êxito."));
        // The server keeps the scrambled form, so the expected value is scrambled the same way
        // before comparing.
        QCOMPARE(lab().value("select senha from tbclientes where codigo = 102").toString(),
                 FlipScramble(password));
        QCOMPARE(m_wizard->PageControl1->currentWidget(), m_wizard->tsUpdate);
        QCOMPARE(localCount("aac"), 1);
    }

    void rejectedPasswordChange() {
        // "not valid" leaves existing rows unchecked but applies the constraint to every later
        // write, so the server itself refuses the new password.
        lab().exec(
            "alter table tbclientes add constraint senha_curta check (length(senha) < 5) "
            "not valid");
        QnTest::BoxRecorder boxes;
        openWizard();
        login("23456789000110", "102");
        m_wizard->actNext->trigger();
        m_wizard->edPass->setText("comprida");
        m_wizard->edPassConf->setText("comprida");
        m_wizard->actNext->trigger();
        QCOMPARE(boxes.texts().size(), 1);
        // Only the fixed opening and the constraint's name are compared, which leaves the server's
        // own wording free to vary.
        QVERIFY2(
            boxes.texts().first().startsWith("Ocorreu um problema ao enviar senha.\r\nErro: ") &&
                boxes.texts().first().contains("senha_curta"),
            qPrintable(boxes.texts().first()));
        QCOMPARE(m_wizard->PageControl1->currentWidget(), m_wizard->tsPassword);
        QVERIFY(!m_wizard->actNext->isEnabled());
        QVERIFY(!m_wizard->EditsArmed());
    }

    void progressTreeAndErrorLog() {
        // The server column is widened to hold a tag of 150 characters, which the local side then
        // fails to store. Only sample 26005 is affected, so 2 of the 3 samples arrive and the
        // error log opens.
        lab().exec(
            "alter table tb_entrada_amostra alter column tag type varchar(300); update "
            "tb_entrada_amostra set tag = repeat('T', 150) where numeroid = 26005");
        openWizard();
        login("12345678000199", "101");
        m_wizard->actNext->trigger();
        m_wizard->edPass->setText("quenara");
        // Filled by reference from the handler while the trigger below is running, so these must
        // be declared ahead of it and outlive it.
        QStringList topLevel;
        QList<int> images;
        QString logText;
        bool maximised = false;
        onNextModal([&](QWidget* modal) {
            auto* log = qobject_cast<SyncErrorLogWindow*>(modal);
            // A failed QVERIFY returns from the handler only; onNextModal still closes the window,
            // so the test can't hang.
            QVERIFY(log != nullptr);
            logText = log->Memo1->toPlainText();
            maximised = log->isMaximized();
            // The tree has to be read while the log is open, since the progress window is gone
            // once the trigger returns.
            QTreeWidget* tree = m_wizard->ProgressWindow()->TreeView1;
            for (int i = 0; i < tree->topLevelItemCount(); ++i) {
                topLevel << tree->topLevelItem(i)->text(0);
                images << OnlineUpdateProgressWindow::NodeImage(tree->topLevelItem(i));
            }
            QTreeWidgetItem* last = tree->topLevelItem(tree->topLevelItemCount() - 1);
            // Adds a tenth image, that of the last child under the last of the nine top nodes.
            images << OnlineUpdateProgressWindow::NodeImage(last->child(last->childCount() - 1));
        });
        // The end of the run stays shown for a moment with the last node's icon.
        m_wizard->ProgressCloseDelay = 300;
        // Stays -1 if the watch never sees the finished state.
        int endImage = -1;
        QTimer watch;
        // Runs during the trigger's nested event loops and overwrites the value on each pass, so
        // the last state before the window closes is what remains.
        connect(&watch, &QTimer::timeout, [&] {
            if (m_wizard->actOk->isEnabled() && m_wizard->ProgressWindow() != nullptr) {
                endImage =
                    OnlineUpdateProgressWindow::NodeImage(m_wizard->ProgressWindow()->LastNode());
            }
        });
        watch.start(0);
        m_wizard->actNext->trigger();
        watch.stop();
        QCOMPARE(
            topLevel,
            QStringList({"Atualizando informações cadastrais da empresa",
                         "Verificando se há novos ensaios...", "Obtendo funcionários...",
                         "Obtendo amostras...", "Obtendo ensaios cromatográficos...",
                         "Obtendo históricos de ensaios cromatográficos...",
                         "Obtendo ensaios físico-químicos...",
                         "Obtendo tabela de parâmetros físico-químicos...", "Amostras recebidas"}));
        // Nine top nodes in order, then the last child. The single 0 belongs to the eighth node,
        // "Obtendo tabela de parâmetros físico-químicos...".
        QCOMPARE(images, QList<int>({208, 208, 208, 208, 208, 208, 208, 0, 208, 208}));
        QVERIFY2(logText.startsWith("Tabela tb_entrada_amostra\n"), qPrintable(logText));
        QVERIFY(maximised);
        QCOMPARE(endImage, 143);
        QVERIFY(m_wizard->ProgressWindow() == nullptr);
        QCOMPARE(localCount("aac"), 2);
    }

    void connectionFailureShowsTheAddress() {
        // Listening without a port number makes the system pick a free one; closing the probe
        // leaves a port where nobody answers, so the connection fails quickly.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const int closedPort = probe.serverPort();
        probe.close();
        // Replaces the fixture's address. openWizard is not used here because it would connect by
        // itself, before the main window's command could fail.
        connections->myConn->SetHostName("127.0.0.1");
        connections->myConn->SetPort(closedPort);
        QString caption;
        QString address;
        onNextModal([&](QWidget* modal) {
            caption = modal->windowTitle();
            // The caption is taken from whatever window opens, the address only from the expected
            // dialog, so a wrong window shows up as a failed comparison.
            if (auto* failure = qobject_cast<ConnectionErrorDialog*>(modal)) {
                address = failure->lbAddress->text();
            }
        });
        auto main = std::make_unique<MainWindow>();
        main->actSync->trigger();
        QCOMPARE(caption, QString("Falha de Conexão"));
        QCOMPARE(address, QString("IP: 127.0.0.1 Porta: %1").arg(closedPort));
    }

    // Needs no connection; the host is printed as given, even when it is a name and not a number.
    void addressLine() {
        QCOMPARE(ConnectionErrorDialog::AddressLine("db.local", 5432),
                 QString("IP: db.local Porta: 5432"));
    }
};

QTEST_MAIN(TestOnlineUpdateWizard)
#include "tst_onlineupdatewizard.moc"
