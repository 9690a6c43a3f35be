/*
 * Checks the remote log over a live PostgreSQL connection; when the environment names no server,
 * the skip in initTestCase skips every test of the class. One program directory and data module,
 * built at the start, serve all tests through the globals connections and services. The tests
 * therefore share the state of myConn, and one that changes its settings has to put them back.
 */
#include "app/AppServices.h"
#include "app/ProgramConnections.h"
#include "platform/AppError.h"
#include "platform/DatabaseConnection.h"
#include "platform/Query.h"
#include "support/TestSupport.h"

#include <QTcpServer>
#include <QtTest>

// The remote connection against the PostgreSQL server that ./test starts (a LATIN1 database, as
// the laboratory's).
class TestRemote : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QnTest::ProgramDir> m_dir;
    QnTest::PgServer m_server;

    // Used for the first setup and again to undo a changed port. It disconnects before changing
    // the settings, so the next statement opens a connection with the new ones.
    void pointAtTestServer() {
        connections->myConn->Disconnect();
        connections->myConn->SetHostName(m_server.host);
        connections->myConn->SetPort(m_server.port);
        connections->myConn->SetUser(m_server.user);
        connections->myConn->SetPassword(QString());
        connections->myConn->SetDatabase(m_server.database);
    }

private slots:
    void initTestCase() {
        m_server = QnTest::PgServer::fromEnvironment();
        if (m_server.host.isEmpty()) {
            QSKIP("no test PostgreSQL server (./test starts one)");
        }
        QnTest::InitEngine();
        m_dir = std::make_unique<QnTest::ProgramDir>();
        QVERIFY(m_dir->createDataModule());
        pointAtTestServer();
        // The server can outlive a run, so a wlog left by an earlier one is dropped first;
        // otherwise the create below would fail.
        services->RunSql(1, "drop table if exists wlog", true);
        services->RunSql(
            1,
            "create table wlog (id serial primary key, codigo integer, historico varchar(255), "
            "data timestamp default now())",
            true);
    }

    void cleanupTestCase() { m_dir.reset(); }

    void writeLogStoresAccentedText_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("accents") << 1234 << "Sincronização concluída: 3 amostras, ação ok";
        // An apostrophe, something shaped like a named parameter and an SQL comment mark: all must
        // arrive as plain text.
        QTest::newRow("quote and colon") << 7 << "D'Ávila :x -- não é SQL";
    }

    void writeLogStoresAccentedText() {
        QFETCH(int, code);
        QFETCH(QString, text);
        QVERIFY(services->WriteLog(code, text));
        auto query = services->NewQuery(1);
        // The serial id makes the highest one the row just written.
        query->SetSQL(
            "select codigo, historico, length(historico) as n, "
            "encode(convert_to(historico, 'LATIN1'), 'hex') as bytes from wlog where id = "
            "(select max(id) from wlog)");
        query->Open();
        QCOMPARE(query->FieldByName("CODIGO")->AsInteger(), code);
        QCOMPARE(query->FieldByName("HISTORICO")->AsString(), text);
        QCOMPARE(query->FieldByName("N")->AsInteger(), text.size());
        // The server holds each accented letter as its one Latin-1 byte.
        QCOMPARE(query->FieldByName("BYTES")->AsString(),
                 QString::fromLatin1(text.toLatin1().toHex()));
    }

    void unreachableServerGivesItsMessage() {
        // Listening briefly obtains a free port number; once closed, nothing answers there.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const int closedPort = probe.serverPort();
        probe.close();
        connections->myConn->Disconnect();
        connections->myConn->SetPort(closedPort);
        try {
            services->WriteLog(1, "x");
            QFAIL("wrote to a closed port");
        } catch (const DatabaseError& error) {
            // The client library's message may be in English or Portuguese.
            QVERIFY2(error.Message().contains("connect", Qt::CaseInsensitive) ||
                         error.Message().contains("conex", Qt::CaseInsensitive),
                     qPrintable(error.Message()));
        }
        pointAtTestServer();
    }
};

QTEST_MAIN(TestRemote)
#include "tst_remote.moc"
