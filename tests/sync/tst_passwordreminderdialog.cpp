/*
 * Sends password reminders from the dialog through a test SMTP server and checks the three traces
 * a reminder leaves: the message box, the mail kept by the server and the customer's log lines in
 * the laboratory database. sendTo carries the usual path: it opens the dialog for customer 101,
 * picks a contact by name, triggers actOk and returns the box texts. Mail settings live in the
 * shared connections object, so init writes them afresh before each test, and a test that needs a
 * failure changes them afterwards.
 */
#include "app/AppServices.h"
#include "app/ProgramConnections.h"
#include "platform/DatabaseConnection.h"
#include "platform/SmtpClient.h"
#include "support/LabServer.h"
#include "support/TestSupport.h"
#include "sync/PasswordReminderDialog.h"

#include <QAction>
#include <QComboBox>
#include <QPointer>
#include <QTabWidget>
#include <QTcpServer>
#include <QUuid>
#include <QtTest>

#include <memory>

// The password reminder through the real SMTP server of ./test (login required for sending as
// configured, messages kept as files) and a real laboratory database.
class TestPasswordReminderDialog : public QObject {
    Q_OBJECT

private:
    QnTest::LabFixture m_fixture;
    QnTest::LabDatabase& lab() { return m_fixture.lab(); }
    QnTest::SmtpServer m_smtp;
    // Becomes null if the dialog destroys itself after sending, which keeps the delete in cleanup
    // valid.
    QPointer<PasswordReminderDialog> m_dialog;

    // Takes the password as a parameter so that refusedLoginThenASecondReminder can switch from a
    // wrong one to the right one.
    void configureMail(const QString& password) {
        connections->SMTP.Host = m_smtp.host;
        connections->SMTP.Port = m_smtp.port;
        connections->SMTP.UserName = m_smtp.user;
        connections->SMTP.Password = password;
        // The test server offers no STARTTLS.
        connections->SMTP.AllowUnencrypted = true;
        connections->MSG.FromAddress = "laboratorio@quenara.example";
        connections->MSG.FromName = "Laboratório Quenara";
    }

    // The password and the contacts are set before the dialog is shown; LoadContacts decides
    // whether the selection page or the error page appears.
    PasswordReminderDialog* openReminder(int client, const QString& password) {
        m_dialog = new PasswordReminderDialog;
        m_dialog->SetPassword(password);
        m_dialog->LoadContacts(client);
        m_dialog->show();
        return m_dialog;
    }

    // Sends the reminder to the contact of that name; returns the recorded boxes.
    QStringList sendTo(const QString& contact, const QString& password) {
        QnTest::BoxRecorder boxes;
        openReminder(101, password);
        // An unknown name gives index -1, which selects nobody. actOk is then disabled, its
        // trigger does nothing and the returned list is empty.
        m_dialog->ComboBox1->setCurrentIndex(m_dialog->ComboBox1->findText(contact));
        m_dialog->actOk->trigger();
        return boxes.texts();
    }

private slots:
    void initTestCase() {
        // Read once for all tests; an empty host means that there is no mail server, and init then
        // skips each test.
        m_smtp = QnTest::SmtpServer::fromEnvironment();
        QnTest::InitEngine();
    }

    void init() {
        if (m_smtp.host.isEmpty()) {
            QSKIP("no test SMTP server (./test starts one)");
        }
        const QString missing = m_fixture.SetUp();
        if (!missing.isEmpty()) {
            QSKIP(qPrintable(missing));
        }
        configureMail(m_smtp.password);
    }

    void cleanup() {
        delete m_dialog.data();
        m_fixture.TearDown();
    }

    // Customer 101 has two contacts with an address. None is preselected (index -1), so the user
    // must choose before actOk becomes available.
    void contactsWithEmailInNameOrder() {
        openReminder(101, "x");
        QCOMPARE(m_dialog->PageControl1->currentWidget(), m_dialog->tbSelUser);
        QCOMPARE(m_dialog->ComboBox1->count(), 2);
        QCOMPARE(m_dialog->ComboBox1->itemText(0), QString("Ana Lima"));
        QCOMPARE(m_dialog->ComboBox1->itemText(1), QString("Márcia Souza"));
        QCOMPARE(m_dialog->ComboBox1->currentIndex(), -1);
        QVERIFY(!m_dialog->actOk->isEnabled());
        m_dialog->ComboBox1->setCurrentIndex(1);
        QVERIFY(m_dialog->actOk->isEnabled());
        QCOMPARE(m_dialog->SelectedContact->ContactEmail, QString("marcia.souza@cevp.example"));
    }

    // Customer 102 has no contact with an address, so the error page replaces the selection and
    // nothing can be sent.
    void noContactWithEmail() {
        openReminder(102, "x");
        QCOMPARE(m_dialog->PageControl1->currentWidget(), m_dialog->tbError);
        QVERIFY(!m_dialog->actOk->isEnabled());
    }

    // The messages to an address that carry the text (the mail folder outlives a test run).
    QList<QByteArray> messagesWith(const QString& address, const QString& text) {
        // Although it stands among the slots, Qt Test doesn't run this as a test, because it takes
        // parameters.
        QList<QByteArray> found;
        for (const QByteArray& message : m_smtp.messagesTo(address)) {
            // Compares UTF-8 bytes, so accented text is found only where the message carries it in
            // that form.
            if (message.contains(text.toUtf8())) {
                found << message;
            }
        }
        return found;
    }

    void reminderArrivesWithItsBody() {
        // The UUID makes the password unique among messages left by earlier runs. The accent and
        // the spaces at both ends check that it arrives unaltered.
        const QString password = " Senha com espaço " + QUuid::createUuid().toString() + " ";
        QCOMPARE(sendTo("Ana Lima", password),
                 QStringList({"Senha enviada para Ana Lima (ana.lima@cevp.example)."}));
        // The message may reach the mail folder after the box has appeared, hence the repeated
        // check.
        QTRY_COMPARE(messagesWith("ana.lima@cevp.example", password).size(), 1);
        const QByteArray message = messagesWith("ana.lima@cevp.example", password).first();
        QCOMPARE(QnTest::MessageHeader(message, "Subject"),
                 QString("Lembrete de senha: Quenara Telvix"));
        QVERIFY(QnTest::MessageHeader(message, "From").endsWith("<laboratorio@quenara.example>"));
        QCOMPARE(QnTest::MessageBodyLines(message),
                 QStringList({"Segue senha solicitada para sincronização de ensaios com o "
                              "servidor da Quenara Brasil.",
                              "", "Senha: " + password, "",
                              "MENSAGEM GERADA AUTOMATICAMENTE PELO SISTEMA. FAVOR NÃO "
                              "RESPONDÊ-LA."}));
        // The log line has no space before the bracket, unlike the text of the box.
        QCOMPARE(lab().logLines(101),
                 QStringList({"Senha enviada ao usuário Ana Lima(ana.lima@cevp.example)"}));
        QVERIFY(m_dialog.isNull() || m_dialog->isHidden());
    }

    // A refused login must leave no trace that spoils the next attempt, so both attempts use the
    // same reminder text.
    void refusedLoginThenASecondReminder() {
        configureMail("senha errada");
        const QString password = QUuid::createUuid().toString();
        const QStringList boxes = sendTo("Márcia Souza", password);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first(),
                 QString("Falha no envio da senha. O servidor de email reportou o erro:\r\nO "
                         "servidor de e-mail recusou o usuário ou a senha (resposta do servidor: "
                         "535 5.7.8 Authentication credentials invalid)."));
        // The connection must be closed after the refusal, so that the second attempt logs in anew
        // with the corrected password.
        QVERIFY(!connections->SMTP.Connected());
        QVERIFY(lab().logLines(101).isEmpty());
        configureMail(m_smtp.password);
        QCOMPARE(sendTo("Márcia Souza", password),
                 QStringList({"Senha enviada para Márcia Souza (marcia.souza@cevp.example)."}));
        // Exactly one message also shows that the refused attempt delivered nothing.
        QTRY_COMPARE(messagesWith("marcia.souza@cevp.example", password).size(), 1);
        QCOMPARE(lab().logLines(101).size(), 1);
    }

    void unreachableMailServer() {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        // The port is noted while the probe holds it and is free again after close, so the dialog
        // meets a port that refuses connections.
        connections->SMTP.Port = probe.serverPort();
        probe.close();
        const QStringList boxes = sendTo("Ana Lima", "quenara");
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first(),
                 QString("Falha no envio da senha. O servidor de email reportou o erro:\r\nO "
                         "servidor de e-mail não aceitou a conexão nesta porta."));
        // The log records reminders that were sent, not attempts.
        QVERIFY(lab().logLines(101).isEmpty());
    }

    // Works on the composed text alone, without a server. CR LF ends a header line, so a line
    // break kept from the recipient or the subject would start a separate Bcc header.
    void headersCannotBeInjected() {
        MailMessage message;
        message.FromAddress = "a@b.example";
        message.Recipients << "x@y.example\r\nBcc: intruso@z.example";
        message.Subject = "linha\r\nBcc: intruso@z.example";
        const QByteArray text = SmtpClient::Compose(message, QDateTime::currentDateTime(), "b");
        // Looks for Bcc only at the start of a line; the same letters inside another header's
        // value are allowed.
        QVERIFY(!text.contains("\r\nBcc:"));
    }
};

QTEST_MAIN(TestPasswordReminderDialog)
#include "tst_passwordreminderdialog.moc"
