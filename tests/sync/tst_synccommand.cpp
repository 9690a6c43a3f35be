#include "app/AppServices.h"
#include "app/ProgramConnections.h"
#include "platform/DatabaseConnection.h"
#include "platform/Field.h"
#include "platform/Query.h"
#include "support/LabServer.h"
#include "support/TestSupport.h"
#include "sync/SyncCommand.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>

// The unattended online update: its exit codes and output against a real laboratory database.
class TestSyncCommand : public QObject {
    Q_OBJECT

private:
    QnTest::LabFixture m_fixture;
    QnTest::LabDatabase& lab() { return m_fixture.lab(); }
    QString m_out;
    QString m_err;

    int run(int code, const QString& cnpj, const QString& password) {
        m_out.clear();
        m_err.clear();
        QTextStream out(&m_out);
        QTextStream err(&m_err);
        return SyncCommand::Run(code, cnpj, password, out, err);
    }

    int localSamples() { return QnTest::LocalValue("select count(*) from aac").toInt(); }

private slots:
    void initTestCase() { QnTest::InitEngine(); }

    void init() {
        const QString missing = m_fixture.SetUp();
        if (!missing.isEmpty()) {
            QSKIP(qPrintable(missing));
        }
    }

    void cleanup() { m_fixture.TearDown(); }

    void refusedWithoutDownloading_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("cnpj");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown code") << 999 << "12345678000199"
                                      << "quenara"
                                      << "Código 999 e/ou C.N.P.J. 12.345.678/0001-99 inválidos.";
        QTest::newRow("other C.N.P.J.") << 101 << "23456789000110"
                                        << "quenara"
                                        << "inválidos.";
        QTest::newRow("wrong password") << 101 << "12345678000199"
                                        << "Quenara"
                                        << "senha inválida";
        QTest::newRow("no password yet") << 102 << "23456789000110"
                                         << ""
                                         << "ainda não tem senha";
    }

    void refusedWithoutDownloading() {
        QFETCH(int, code);
        QFETCH(QString, cnpj);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QCOMPARE(run(code, cnpj, password), SyncCommand::Refused);
        QVERIFY2(m_err.startsWith("Autenticação falhou. Erro: ") && m_err.contains(message),
                 qPrintable(m_err));
        QCOMPARE(localSamples(), 0);
        QVERIFY(lab().logLines(code).isEmpty());
        QVERIFY(!connections->myConn->Connected());
    }

    void downloadsThenFindsNothingNew() {
        QnTest::BoxRecorder boxes;
        QCOMPARE(run(101, "12345678000199", "quenara"), SyncCommand::Success);
        QCOMPARE(localSamples(), 3);
        QVERIFY(m_out.startsWith("Atualizando informações cadastrais da empresa\n"));
        QVERIFY(m_out.contains("Processo finalizado\nResumo:\nNovos resultados: "));
        QCOMPARE(lab().logLines(101).size(), 10);
        lab().exec(
            "update tb_relatorio_cromatografia set last_download = now(); update "
            "tb_relatorio_fisico_quimico set last_download = now()");
        QCOMPARE(run(101, "12345678000199", "quenara"), SyncCommand::Success);
        QCOMPARE(boxes.texts(), QStringList({"Não há novos ensaios para download."}));
        QCOMPARE(localSamples(), 3);
    }

    void rowErrorsArePrinted() {
        lab().exec(
            "alter table tb_entrada_amostra alter column tag type varchar(300); update "
            "tb_entrada_amostra set tag = repeat('T', 150) where numeroid = 24005");
        QCOMPARE(run(101, "12345678000199", "quenara"), SyncCommand::CompletedWithRejections);
        QVERIFY2(m_out.contains("ERRO: Tabela tb_entrada_amostra\n"), qPrintable(m_out));
    }

    void failingDownload() {
        lab().exec("alter table tb_fisico_quimico rename to tb_fisico_quimico_antiga");
        QCOMPARE(run(101, "12345678000199", "quenara"), SyncCommand::Failed);
        QVERIFY2(m_err.contains("tb_fisico_quimico"), qPrintable(m_err));
    }

    // The client library's English never reaches the user: what failed, where, what to do.
    void unreachableServer_data() {
        QTest::addColumn<bool>("closedPort");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing listens at the port")
            << true << QString()
            << "o servidor em %1, porta %2 recusou a conexão: nenhum serviço PostgreSQL atende "
               "nesse endereço e porta. Verifique se o servidor da Quenara está ligado e se o "
               "endereço e a porta gravados estão certos (Configurações > Conexão... na janela "
               "principal, ou \"leitor-ensaios --set-server HOST[:PORTA]\"); a próxima "
               "atualização tenta de novo.\n";
        QTest::newRow("no such database")
            << false << "nao_existe"
            << "o banco de dados \"nao_existe\" não existe no servidor em %1, porta %2. Grave o "
               "nome certo em Configurações > Conexão... na janela principal.\n";
    }

    void unreachableServer() {
        QFETCH(bool, closedPort);
        QFETCH(QString, database);
        QFETCH(QString, message);
        if (closedPort) {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            connections->myConn->SetPort(probe.serverPort());
            probe.close();
        } else {
            connections->myConn->SetDatabase(database);
        }
        const QString host = connections->myConn->HostName();
        const int port = connections->myConn->Port();
        QCOMPARE(run(101, "12345678000199", "quenara"), SyncCommand::Unreachable);
        QCOMPARE(m_err, QStringLiteral("Servidor Quenara inacessível (IP: %1 Porta: %2): ")
                                .arg(host)
                                .arg(port) +
                            message.arg(host).arg(port));
    }

    // A stop signal while a remote statement waits on a lock cancels the statement at once: the
    // update ends with the signal's exit code and its marks are removed from the server.
    void signalStopsAnUpdateWaitingOnTheServer() {
        const QnTest::PgServer server = QnTest::PgServer::fromEnvironment();
        QTemporaryDir dir;
        const QString program = dir.filePath("leitor-ensaios");
        QVERIFY(QFile::copy(QStringLiteral(QN_APP_EXECUTABLE), program));
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir(dir.path()).mkpath("Lib");
        QCOMPARE(QProcess::execute("cp", {"-a", QStringLiteral(QN_TEST_ENGINE_DIR),
                                          dir.filePath("Lib/firebird")}),
                 0);
        QCOMPARE(QProcess::execute(program, {"--setup"}), 0);
        QCOMPARE(QProcess::execute(
                     program, {"--set-server", QString("%1:%2").arg(server.host).arg(server.port),
                               "--server-user", server.user}),
                 0);

        // The laboratory database that ./test made for the program's default settings.
        QSqlDatabase holder = QSqlDatabase::addDatabase("QPSQL", "lock-holder");
        holder.setHostName(server.host);
        holder.setPort(server.port);
        holder.setUserName(server.user);
        holder.setDatabaseName(qEnvironmentVariable("QN_TEST_LAB_DATABASE"));
        QVERIFY2(holder.open(), qPrintable(holder.lastError().text()));
        QVERIFY(holder.transaction());
        QSqlQuery lock(holder);
        QVERIFY(lock.exec("lock table tb_relatorio_cromatografia in access exclusive mode"));

        QProcess process;
        process.start(program, {"--sync", "--codigo", "101", "--cnpj", "12345678000199", "--senha",
                                "quenara"});
        QVERIFY(process.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(
            [&holder] {
                QSqlQuery waiting(holder);
                // Inside a transaction the activity view keeps its first snapshot.
                waiting.exec("select pg_stat_clear_snapshot()");
                return waiting.exec(
                           "select count(*) from pg_stat_activity where "
                           "wait_event_type = 'Lock' and pid <> pg_backend_pid()") &&
                       waiting.next() && waiting.value(0).toInt() > 0;
            }(),
            60000);
        ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
        const bool finished = process.waitForFinished(20000);
        holder.rollback();
        QVERIFY(finished);
        const QString errors = QString::fromUtf8(process.readAllStandardError());
        QCOMPARE(process.exitCode(), 143);
        QVERIFY2(errors.contains("Atualização interrompida (SIGTERM)"), qPrintable(errors));
        QSqlQuery marks(holder);
        QVERIFY(marks.exec("select count(*) from tb_amostra_web") && marks.next());
        QCOMPARE(marks.value(0).toInt(), 0);
        lock.clear();
        marks.clear();
        holder.close();
    }

    void badOptions_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("unknown option") << QStringList({"--sync", "--codig", "101"});
        QTest::newRow("code is no number")
            << QStringList({"--sync", "--codigo", "x", "--cnpj", "1", "--senha", "a"});
        QTest::newRow("no password") << QStringList({"--sync", "--codigo", "101", "--cnpj", "1"});
    }

    void badOptions() {
        QFETCH(QStringList, arguments);
        QProcess program;
        program.start(QStringLiteral(QN_APP_EXECUTABLE), arguments);
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitCode(), SyncCommand::Usage);
        QVERIFY(!program.readAllStandardError().isEmpty());
    }
};

QTEST_MAIN(TestSyncCommand)
#include "tst_synccommand.moc"
