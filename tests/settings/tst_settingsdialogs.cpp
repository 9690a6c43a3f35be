/*
 * Drives the two settings dialogs through their own widgets and actions, then compares three
 * things: the message boxes a BoxRecorder collected, the running objects under `connections`, and
 * the settings file read back through ConnectionSettingsFile. The servers are read once from the
 * environment. Around each test, init() builds a new program directory and data module, and
 * cleanup() removes the dialogs and then that directory. The connection dialog must pass a
 * connection test before OK is enabled, while the mail dialog can be confirmed at once.
 */
#include "app/ConnectionSettingsFile.h"
#include "app/MailSettings.h"
#include "app/ProgramConnections.h"
#include "app/RemoteSettings.h"
#include "platform/DatabaseConnection.h"
#include "settings/ConnectionSettingsDialog.h"
#include "settings/MailSettingsDialog.h"
#include "support/LabServer.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QtTest>

#include <memory>

// The connection and mail settings dialogs against the real servers of ./test.
class TestSettingsDialogs : public QObject {
    Q_OBJECT

private:
    // Made anew by init() and dropped by cleanup(), so settings saved by one test are not there
    // for the next.
    std::unique_ptr<QnTest::ProgramDir> m_dir;
    QnTest::PgServer m_pg;
    QnTest::SmtpServer m_smtp;
    // These become null when a dialog is destroyed. The tests wait for that to see that OK closed
    // it, and cleanup() can delete the pointer in either case.
    QPointer<ConnectionSettingsDialog> m_conn;
    QPointer<MailSettingsDialog> m_mail;

    ConnectionSettingsDialog* openConn() {
        m_conn = new ConnectionSettingsDialog;
        m_conn->show();
        return m_conn;
    }

    MailSettingsDialog* openMail() {
        m_mail = new MailSettingsDialog;
        m_mail->show();
        return m_mail;
    }

    // Load() fills both halves of the file, so the mail half is read here and dropped. Reading the
    // file again shows what was really stored, not what the dialog or the running connection
    // holds.
    static RemoteSettings savedRemote() {
        RemoteSettings remote;
        MailSettings mail;
        ConnectionSettingsFile::Load(remote, mail);
        return remote;
    }

    static MailSettings savedMail() {
        RemoteSettings remote;
        MailSettings mail;
        ConnectionSettingsFile::Load(remote, mail);
        return mail;
    }

private slots:
    // Runs before any data function, which mailTest_data() relies on: it puts the SMTP host, port
    // and password into its rows.
    void initTestCase() {
        m_pg = QnTest::PgServer::fromEnvironment();
        m_smtp = QnTest::SmtpServer::fromEnvironment();
        QnTest::InitEngine();
    }

    void init() {
        // An empty host means that the server was not started; the test is then skipped rather
        // than failed.
        if (m_pg.host.isEmpty() || m_smtp.host.isEmpty()) {
            QSKIP("no test PostgreSQL or SMTP server (./test starts them)");
        }
        m_dir = std::make_unique<QnTest::ProgramDir>();
        QVERIFY(m_dir->createDataModule());
        // Host and port differ from the test server's, while user and database are its own. A test
        // therefore only has to type the server address to connect, and "lab.example:5432" is
        // recognisable as the state before any edit.
        connections->myConn->SetHostName("lab.example");
        connections->myConn->SetPort(5432);
        connections->myConn->SetUser(m_pg.user);
        connections->myConn->SetDatabase(m_pg.database);
    }

    // The dialogs go first, because they work on the data module that m_dir created. Deleting a
    // null pointer does nothing, so tests that opened one dialog, or whose dialog has already
    // closed, need no special case.
    void cleanup() {
        delete m_conn.data();
        delete m_mail.data();
        m_dir.reset();
    }

    // Follows the enabled states of the actions: OK is off at first, a successful test turns it on
    // and the test action off, and editing a field swaps them back, since the tested values are no
    // longer the ones shown.
    void successfulTestEnablesOkUntilTheNextEdit() {
        QnTest::BoxRecorder boxes;
        openConn();
        QCOMPARE(m_conn->leConn->text(), QString("lab.example:5432"));
        QVERIFY(!m_conn->actOk->isEnabled());
        m_conn->leConn->setText(QString("%1:%2").arg(m_pg.host).arg(m_pg.port));
        m_conn->actConn->trigger();
        // Success shows no message; the enabled OK action is the only sign of it.
        QVERIFY(boxes.boxes.isEmpty());
        QVERIFY(m_conn->actOk->isEnabled());
        QVERIFY(m_conn->actCancel->isEnabled());
        QVERIFY(!m_conn->actConn->isEnabled());
        // The test must not leave the program's own connection open.
        QVERIFY(!connections->myConn->Connected());
        m_conn->leUser->setText("x");
        QVERIFY(!m_conn->actOk->isEnabled());
        QVERIFY(m_conn->actConn->isEnabled());
    }

    // Both rows expect the connection to fail; what they compare is how the text is split.
    // "servidor:6543" gives host "servidor" and port 6543, and "servidor" alone goes with port
    // 5432.
    void serverText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::newRow("no colon") << "servidor"
                                  << "servidor" << 5432;
        QTest::newRow("host and port") << "servidor:6543"
                                       << "servidor" << 6543;
    }

    void serverText() {
        QFETCH(QString, text);
        QFETCH(QString, host);
        QFETCH(int, port);
        QnTest::BoxRecorder boxes;
        openConn();
        m_conn->leConn->setText(text);
        m_conn->actConn->trigger();
        QCOMPARE(boxes.texts(), QStringList({"Conexão inválida."}));
        QCOMPARE(boxes.boxes.first().title, QString("Não Conformidade"));
        // A failed attempt leaves the parsed values on the running connection, which is where the
        // split can be read.
        QCOMPARE(connections->myConn->HostName(), host);
        QCOMPARE(connections->myConn->Port(), port);
        QVERIFY(!m_conn->actOk->isEnabled());
    }

    // With nothing after the colon, the conversion error quotes the empty text. The dialog must
    // stay usable afterwards: Cancel is enabled, and the next edit allows another test.
    void portThatIsNoNumber() {
        QnTest::BoxRecorder boxes;
        openConn();
        m_conn->leConn->setText("10.0.0.9:");
        m_conn->actConn->trigger();
        QCOMPARE(boxes.texts(), QStringList({"'' is not a valid integer value"}));
        QVERIFY(m_conn->actCancel->isEnabled());
        m_conn->leConn->setText("10.0.0.9:1");
        QVERIFY(m_conn->actConn->isEnabled());
    }

    // Only the address is typed. Host and port must be replaced in the file, while the password
    // stored earlier, "segredo", must survive the save.
    void savingKeepsTheStoredLoginWhenNoneIsTyped() {
        RemoteSettings old;
        old.HostName = "antigo";
        old.Port = 1;
        old.UserName = m_pg.user;
        old.Password = "segredo";
        ConnectionSettingsFile::SaveRemote(old);
        openConn();
        m_conn->leConn->setText(QString("%1:%2").arg(m_pg.host).arg(m_pg.port));
        m_conn->actConn->trigger();
        m_conn->actOk->trigger();
        // The dialog is destroyed from the event loop, so the check is repeated while events run.
        QTRY_VERIFY(m_conn.isNull());
        const RemoteSettings saved = savedRemote();
        QCOMPARE(saved.HostName, m_pg.host);
        QCOMPARE(saved.Port, m_pg.port);
        // The old record sets neither database nor protocol; both are expected after the save.
        QCOMPARE(saved.Database, QString("quenara"));
        QCOMPARE(saved.Protocol, QString("postgresql-9"));
        QCOMPARE(saved.UserName, m_pg.user);
        QCOMPARE(saved.Password, QString("segredo"));
    }

    // Testing writes the typed host and port to the running connection, so Cancel has to put
    // "lab.example" and 5432 back. The recorder takes the failure message of the attempt, whose
    // text does not matter here.
    void cancelRestoresHostAndPort() {
        QnTest::BoxRecorder boxes;
        openConn();
        m_conn->leConn->setText("outro:1234");
        m_conn->actConn->trigger();
        m_conn->actCancel->trigger();
        QCOMPARE(connections->myConn->HostName(), QString("lab.example"));
        QCOMPARE(connections->myConn->Port(), 5432);
    }

    // The fields are filled from the running client and message, not from the file: nothing is
    // saved before the dialog opens.
    void mailDialogShowsTheRunningSettings() {
        connections->SMTP.Host = "smtp.example";
        connections->SMTP.Port = 587;
        connections->MSG.FromName = "Laboratório";
        connections->SMTP.AllowUnencrypted = true;
        openMail();
        QCOMPARE(m_mail->edHost->text(), QString("smtp.example"));
        QCOMPARE(m_mail->edPort->text(), QString("587"));
        QCOMPARE(m_mail->edNome->text(), QString("Laboratório"));
        QVERIFY(m_mail->chkUnencrypted->isChecked());
        // Unlike in the connection dialog, OK needs no successful test first.
        QVERIFY(m_mail->actOk->isEnabled());
    }

    void portTakesDigitsOnly() {
        openMail();
        m_mail->edPort->clear();
        // Typed as keystrokes, because QLineEdit does not apply a validator to setText(). The
        // letter and the space are dropped one by one, so "2a 5" leaves "25".
        QTest::keyClicks(m_mail->edPort, "2a 5");
        QCOMPARE(m_mail->edPort->text(), QString("25"));
        QTest::keyClick(m_mail->edPort, Qt::Key_Backspace);
        QCOMPARE(m_mail->edPort->text(), QString("2"));
    }

    // Each failing row differs from the accepted one in a single input: the first only forbids an
    // unencrypted connection, the second only has a wrong password. The expected text names the
    // host twice in the first of them, and one arg() call fills both places.
    void mailTest_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("allowUnencrypted");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("icon");
        // The test server offers no STARTTLS.
        QTest::newRow("accepted") << m_smtp.password << true << "Conexão realizada!"
                                  << "Informação" << int(BoxIcon::Information);
        QTest::newRow("without encryption")
            << m_smtp.password << false
            << QString(
                   "Falha na conexão com o servidor de e-mail %1:%2. Servidor retornou o "
                   "erro:\n\rO servidor de correio %1:%2 não oferece conexão criptografada "
                   "(STARTTLS); a senha não foi enviada. Peça ao administrador do servidor "
                   "que ative a conexão criptografada ou, se a rede for confiável, marque "
                   "\"Permitir sem criptografia\" nas configurações de e-mail.")
                   .arg(m_smtp.host)
                   .arg(m_smtp.port)
            << "Não Conformidade" << int(BoxIcon::Critical);
        QTest::newRow("refused")
            << "errada" << true
            << QString(
                   "Falha na conexão com o servidor de e-mail %1:%2. Servidor retornou o "
                   "erro:\n\rO servidor de e-mail recusou o usuário ou a senha (resposta do "
                   "servidor: "
                   "535 5.7.8 Authentication credentials invalid).")
                   .arg(m_smtp.host)
                   .arg(m_smtp.port)
            << "Não Conformidade" << int(BoxIcon::Critical);
    }

    // Runs the mail test with one row's values and checks the single box it shows by text, title
    // and icon. The client must be disconnected afterwards, whether the test succeeded or failed.
    void mailTest() {
        QFETCH(QString, password);
        QFETCH(bool, allowUnencrypted);
        QFETCH(QString, message);
        QFETCH(QString, title);
        QFETCH(int, icon);
        QnTest::BoxRecorder boxes;
        openMail();
        m_mail->edHost->setText(m_smtp.host);
        m_mail->edPort->setText(QString::number(m_smtp.port));
        m_mail->edUser->setText(m_smtp.user);
        m_mail->edPass->setText(password);
        m_mail->chkUnencrypted->setChecked(allowUnencrypted);
        m_mail->actTest->trigger();
        QCOMPARE(boxes.texts(), QStringList({message}));
        QCOMPARE(boxes.boxes.first().title, title);
        QCOMPARE(int(boxes.boxes.first().icon), icon);
        QVERIFY(!connections->SMTP.Connected());
        // The running client keeps the tested values even when the dialog is cancelled.
        m_mail->actCancel->trigger();
        QCOMPARE(connections->SMTP.Password, password);
        // The tested password reached the running client but not the file: in the "refused" row
        // the client holds "errada" and the file does not.
        QCOMPARE(savedMail().Password, QString());
    }

    void userNameIsReadable() {
        openMail();
        QCOMPARE(m_mail->edUser->echoMode(), QLineEdit::Normal);
        QCOMPARE(m_mail->edPass->echoMode(), QLineEdit::Password);
    }

    // The upper limit is enforced while typing. For "65536" the digits up to 6553 are accepted and
    // the last 6 is refused, so "6553" stays. Zero can be typed; it is turned down later, when the
    // port is used.
    void portOutsideItsRangeIsRefused_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("highest") << "65535"
                                 << "65535";
        QTest::newRow("above the highest") << "65536"
                                           << "6553";
        QTest::newRow("zero") << "0"
                              << "0";
    }

    void portOutsideItsRangeIsRefused() {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        openMail();
        m_mail->edPort->clear();
        QTest::keyClicks(m_mail->edPort, typed);
        QCOMPARE(m_mail->edPort->text(), kept);
    }

    void invalidPortStopsBeforeConnecting_data() {
        QTest::addColumn<QString>("port");
        QTest::newRow("empty") << "";
        QTest::newRow("zero") << "0";
    }

    // Covers the values that typing lets through, an empty field and zero. Both the test action
    // and OK must check the port themselves.
    void invalidPortStopsBeforeConnecting() {
        QFETCH(QString, port);
        QnTest::BoxRecorder boxes;
        openMail();
        m_mail->edPort->clear();
        QTest::keyClicks(m_mail->edPort, port);
        m_mail->actTest->trigger();
        QCOMPARE(boxes.texts(), QStringList({"A porta deve ser um número de 1 a 65535."}));
        QVERIFY(!connections->SMTP.Connected());
        m_mail->actOk->trigger();
        // The recorder keeps counting: one box from the test action and one from OK.
        QCOMPARE(boxes.texts().size(), 2);
        // The null check comes first, since a dialog closed by mistake would leave nothing to call
        // isVisible() on.
        QVERIFY(!m_mail.isNull() && m_mail->isVisible());
    }

    // Confirms without testing first, then checks each typed value in the file. The check box
    // starts off, so the saved `true` can only come from this edit.
    void okWritesTheMailServerKeys() {
        openMail();
        m_mail->edHost->setText("smtp.quenara.example");
        m_mail->edPort->setText("587");
        m_mail->edNome->setText("Laboratório Quenara");
        m_mail->edEmail->setText("lab@quenara.example");
        m_mail->edUser->setText("lab");
        m_mail->edPass->setText("s3nh@");
        QVERIFY(!m_mail->chkUnencrypted->isChecked());
        m_mail->chkUnencrypted->setChecked(true);
        m_mail->actOk->trigger();
        QTRY_VERIFY(m_mail.isNull());
        const MailSettings saved = savedMail();
        QCOMPARE(saved.Host, QString("smtp.quenara.example"));
        QCOMPARE(saved.Port, 587);
        QCOMPARE(saved.EmailName, QString("Laboratório Quenara"));
        QCOMPARE(saved.Email, QString("lab@quenara.example"));
        QCOMPARE(saved.UserName, QString("lab"));
        QCOMPARE(saved.Password, QString("s3nh@"));
        QVERIFY(saved.AllowUnencrypted);
        // OK updates the running client as well as the file, so the choice applies without a
        // restart.
        QVERIFY(connections->SMTP.AllowUnencrypted);
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its .moc has to be included here, after the
// class.
QTEST_MAIN(TestSettingsDialogs)
#include "tst_settingsdialogs.moc"
