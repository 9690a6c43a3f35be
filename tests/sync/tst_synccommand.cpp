/*
 * Runs the sync command against a real PostgreSQL laboratory database and checks its exit code,
 * its printed text and the rows left in the local database. Most tests prepare the laboratory with
 * SQL through lab(), call run() in this process, then read m_out, m_err and the local tables. The
 * tests of signals and bad options start the program as a child process instead, because they need
 * a process to signal or the exit code of a whole program. init() and cleanup() set up and tear
 * down the fixture around the tests, which freely rename tables and change rows in between.
 */
#include "app/AppServices.h"
#include "app/ProgramConnections.h"
#include "platform/DatabaseConnection.h"
#include "platform/Field.h"
#include "platform/Query.h"
#include "support/LabFile.h"
#include "support/LabServer.h"
#include "support/ProgramFiles.h"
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
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <memory>

// The unattended online update: its exit codes and output against a real laboratory database.
class TestSyncCommand : public QObject {
    Q_OBJECT

private:
    QnTest::LabFixture m_fixture;
    QnTest::LabDatabase& lab() { return m_fixture.lab(); }
    // The output of the latest run. These are members rather than locals of run() because the
    // timer callback in cutTheServerWhenPrinted() reads m_out while the command is still running.
    QString m_out;
    QString m_err;

    // Both texts are emptied first, so a test that runs the command twice checks the second run
    // against its own output only. A QTextStream over a QString appends to the string as it is
    // written to, which is what makes the text visible in the middle of a run.
    int run(int code, const QString& cnpj, const QString& password) {
        m_out.clear();
        m_err.clear();
        QTextStream out(&m_out);
        QTextStream err(&m_err);
        return SyncCommand::Run(code, cnpj, password, out, err);
    }

    // Counts the whole table, not just what the last run added. The exact numbers in the tests
    // therefore depend on the local database holding no samples when a test begins.
    int localSamples() { return QnTest::LocalValue("select count(*) from aac").toInt(); }

    // 50 released samples of client 101, one chromatography report each; the report of sample
    // 100010 has no criticality.
    void releaseFiftySamplesOneWithoutCriticality() {
        // generate_series includes both ends, so 100001 to 100050 gives 50 rows, and the same n
        // ties each report to its sample. For n = 100010 the report number becomes CR-100010-0 and
        // the case expression leaves criticidade null; the other 49 get 1. Numbers above 100000
        // let a test count these rows apart from the other samples of client 101.
        lab().exec(
            "insert into tb_entrada_amostra (numeroid, fluido, ensaio, numeroserie, equipamento, "
            "potencia, tensao, amostragem, volume, unidpot, categoria, ano, clienteid) select n, "
            "'Óleo Mineral', 'Cromatografia', 'TS-' || n, 'Transformador', '500', 13.8, "
            "'2026-04-01', 1200, 'kVA', 'A', '2001', 101 from generate_series(100001, 100050) n; "
            "insert into tb_relatorio_cromatografia (amostra, dt_ensaio, relatorio, dt_relatorio, "
            "hidrogenio, oxigenio, nitrogenio, metano, monoxido, dioxido, etileno, etano, "
            "acetileno, criticidade, ideng, disponivel) select n, '2026-04-02', 'CR-' || n || "
            "'-0', '2026-04-03', 10, 2000, 50000, 5, 300, 1500, 2, 3, 0, case when n = 100010 "
            "then null else 1 end, 11, 1 from generate_series(100001, 100050) n");
    }

    // Zero means only that no report row exists for this number; it does not tell whether the
    // sample itself is stored.
    int storedReportsOf(int sample) {
        return QnTest::LocalValue(
                   QString("select count(*) from aan where aac_amostra = %1").arg(sample))
            .toInt();
    }

    // A copy of the program in `dir`, set up, whose laboratory server is the one ./test made for
    // the program's default settings; empty when it could not be made.
    static QString programOnTheLaboratoryServer(const QTemporaryDir& dir) {
        const QnTest::PgServer server = QnTest::PgServer::fromEnvironment();
        const QString program = dir.filePath("leitor-ensaios");
        // The steps run in this order and stop at the first failure: copy, set up, then point the
        // copy at the server as host:port. QProcess::execute returns a negative number when the
        // program cannot start or crashes, so comparing with 0 covers those cases too.
        const bool made =
            QnTest::CopyProgramInto(dir.path()) && QProcess::execute(program, {"--setup"}) == 0 &&
            QProcess::execute(program,
                              {"--set-server", QString("%1:%2").arg(server.host).arg(server.port),
                               "--server-user", server.user}) == 0;
        // Failure is reported by an empty path because QVERIFY contains a plain return and cannot
        // be used in a function that returns a value. Callers must check the path before starting
        // it.
        return made ? program : QString();
    }

    // Nothing of the PostgreSQL client's English, no doubled "Aviso" and no empty "()".
    void verifyPortugueseOnly() const {
        // A failing QVERIFY2 leaves this helper only, not the test that called it, so the callers
        // make this their last step. It reads the texts of the latest run() and has no meaning
        // before one.
        const QString all = m_out + m_err;
        // The search is case-sensitive: "AVISO: Aviso" catches the doubled word, while a normal
        // "AVISO: os resultados" passes.
        for (const char* foreign : {"AVISO: Aviso", "()", "server closed", "terminating connection",
                                    "Connection refused", "WARNING", "connection to server"}) {
            QVERIFY2(!all.contains(QLatin1String(foreign)), qPrintable(all));
        }
    }

    // The laboratory's server ends the program's session (as when it stops) once the output
    // shows `text`; `whenSeen` runs on the test's own thread through the event loop, which the
    // processing of the samples lets run.
    void cutTheServerWhenPrinted(const QString& text, QTimer& timer) {
        // With interval 0 the timer fires on each pass through the event loop, so the text is
        // noticed soon after it is printed. The callback runs on the same thread as the command
        // and can read m_out without a lock. It holds the timer by reference, so the caller must
        // keep the timer alive until the run is over.
        timer.setInterval(0);
        connect(&timer, &QTimer::timeout, this, [this, text, &timer] {
            if (m_out.contains(text)) {
                // Stopping first means the sessions are dropped once. It also leaves a trace: a
                // timer that is no longer active after the run shows that the text was seen and
                // the cut was made.
                timer.stop();
                lab().dropOtherSessions();
            }
        });
        timer.start();
    }

private slots:
    void initTestCase() { QnTest::InitEngine(); }

    // SetUp() returns a text naming what is missing, or an empty one when the laboratory is ready.
    // A missing laboratory makes the tests count as skipped, with that text as the reason, and not
    // as failed.
    void init() {
        const QString missing = m_fixture.SetUp();
        if (!missing.isEmpty()) {
            QSKIP(qPrintable(missing));
        }
    }

    void cleanup() { m_fixture.TearDown(); }

    // Each row breaks one thing: a code that does not exist, a valid code with the C.N.P.J. of
    // another client, a password that differs only in the case of its first letter, and a client
    // without a password. The message may be just a part of the expected text, since the test
    // looks for it with contains().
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
        // A refusal must leave no trace: no local sample, no log line for this code at the
        // laboratory, and a closed connection.
        QCOMPARE(localSamples(), 0);
        QVERIFY(lab().logLines(code).isEmpty());
        QVERIFY(!connections->myConn->Connected());
    }

    void downloadsThenFindsNothingNew() {
        // The recorder exists before the first run, so the exact list compared at the end covers
        // both runs: the only box is the one of the second run.
        QnTest::BoxRecorder boxes;
        QCOMPARE(run(101, "12345678000199", "quenara"), SyncCommand::Success);
        QCOMPARE(localSamples(), 3);
        QVERIFY(m_out.startsWith("Atualizando informações cadastrais da empresa\n"));
        QVERIFY(m_out.contains("Processo finalizado\nResumo:\nNovos resultados: "));
        QCOMPARE(lab().logLines(101).size(), 10);
        // Stamping last_download on the rows of both report tables leaves nothing pending for the
        // second run. That run must still count as a success, show its message and keep the 3
        // samples.
        lab().exec(
            "update tb_relatorio_cromatografia set last_download = now(); update "
            "tb_relatorio_fisico_quimico set last_download = now()");
        QCOMPARE(run(101, "12345678000199", "quenara"), SyncCommand::Success);
        QCOMPARE(boxes.texts(), QStringList({"Não há novos ensaios para download."}));
        QCOMPARE(localSamples(), 3);
    }

    void rowErrorsArePrinted() {
        // The laboratory's column is widened first so that it can hold the tag of 150 characters.
        // The row then fails on its way into the local side, and the run goes on to its end but
        // reports the rejection in its exit code.
        lab().exec(
            "alter table tb_entrada_amostra alter column tag type varchar(300); update "
            "tb_entrada_amostra set tag = repeat('T', 150) where numeroid = 26005");
        QCOMPARE(run(101, "12345678000199", "quenara"), SyncCommand::CompletedWithRejections);
        QVERIFY2(m_out.contains("ERRO: Tabela tb_entrada_amostra\n"), qPrintable(m_out));
    }

    // A value the local database cannot take refuses its report alone, on every run, until the
    // laboratory corrects it: nothing is marked as downloaded, so it comes back.
    void nullCriticalityRefusesOnlyItsReportUntilCorrected() {
        releaseFiftySamplesOneWithoutCriticality();
        const QString refusal =
            "ERRO: Processamento\namostra 100010, relatório CR-100010-0: criticidade ausente; o "
            "relatório não foi gravado.\nNão foi marcado como baixado: volta na próxima "
            "atualização, depois que o laboratório o corrigir.\n";
        // Both passes must give the same numbers: 53 samples are the 50 added here plus the 3 of
        // the fixture, and 49 reports are the 50 less the refused one. Sample 100010 is itself
        // stored, only its report is not. The second pass also shows that repeating the update
        // adds no duplicates. The loop variable hides the method run(), hence this->run.
        for (int run = 1; run <= 2; ++run) {
            QCOMPARE(this->run(101, "12345678000199", "quenara"),
                     SyncCommand::CompletedWithRejections);
            QVERIFY2(m_out.contains(refusal), qPrintable(m_out));
            QCOMPARE(localSamples(), 53);
            QCOMPARE(
                QnTest::LocalValue("select count(*) from aan where aac_amostra > 100000").toInt(),
                49);
            QCOMPARE(storedReportsOf(100010), 0);
        }
        // Giving the report a criticality is the only change made. The next run must pick it up
        // without any other preparation.
        lab().exec("update tb_relatorio_cromatografia set criticidade = 2 where amostra = 100010");
        QCOMPARE(run(101, "12345678000199", "quenara"), SyncCommand::Success);
        QVERIFY2(m_out.contains("Amostra 100010: cromatografia CR-100010-0 adicionada"),
                 qPrintable(m_out));
        QCOMPARE(storedReportsOf(100010), 1);
    }

    // A stored sample whose equipment row is missing (a run cut short) gets it back from the
    // next update that brings the sample.
    void storedSampleGetsItsEquipmentBack() {
        QCOMPARE(run(101, "12345678000199", "quenara"), SyncCommand::Success);
        // Empties the equipment table while the samples stay, which imitates a run that stopped
        // between the two.
        services->RunSql(0, "delete from aaa", true);
        QCOMPARE(run(101, "12345678000199", "quenara"), SyncCommand::Success);
        // Counts the stored samples without an equipment row that matches both the serial and the
        // client; zero means none is left orphaned. The check after it looks at a tag, so that a
        // row restored with its keys alone would not pass.
        QCOMPARE(QnTest::LocalValue("select count(*) from aac a where not exists (select 1 from "
                                    "aaa e where e.aaa_serie = a.aaa_serie and e.aae_cli = "
                                    "a.aae_cli)")
                     .toInt(),
                 0);
        QCOMPARE(
            QnTest::LocalValue("select aaa_tag from aaa where aaa_serie = 'RG-7781'").toString(),
            QString("PAT-0107"));
    }

    // A sample number the file stored for one transformer, delivered by the laboratory for
    // another: refused whole, the stored sample keeps its reports.
    void sampleNumberOfAnotherEquipmentIsRefused() {
        // Copies sample 26005 with its columns into a temporary table, changes the number to 24005
        // and inserts it back, so the laboratory now delivers 24005 for equipment RG-7781. One
        // report is copied along to give the new sample something to download.
        lab().exec(
            "create temp table s as select * from tb_entrada_amostra where numeroid = 26005; "
            "update s set numeroid = 24005; insert into tb_entrada_amostra select * from s; "
            "insert into tb_relatorio_cromatografia (amostra, dt_ensaio, relatorio, dt_relatorio, "
            "hidrogenio, oxigenio, nitrogenio, metano, monoxido, dioxido, etileno, etano, "
            "acetileno, diagnostico, recomendacao, criticidade, ideng, disponivel) select 24005, "
            "dt_ensaio, relatorio, dt_relatorio, hidrogenio, oxigenio, nitrogenio, metano, "
            "monoxido, dioxido, etileno, etano, acetileno, diagnostico, recomendacao, "
            "criticidade, ideng, disponivel from tb_relatorio_cromatografia where amostra = "
            "26005 and relatorio = 'CR-9/2026'");
        QTemporaryDir files;
        // Stores 24005 locally for TP10317 before the update runs. Without this earlier import
        // there would be no conflict to refuse.
        QCOMPARE(QnTest::LabFile()
                     .sample(24005, "TP10317", 101, "Cromatografia")
                     .chromatography(24005, "CR-5/2024", "15.1", 1)
                     .import(files),
                 0);
        QCOMPARE(run(101, "12345678000199", "quenara"), SyncCommand::CompletedWithRejections);
        QVERIFY2(m_out.contains("ERRO: Processamento\namostra 24005: já gravada para o "
                                "equipamento TP10317 do cliente 101; a entrega a traz para "
                                "RG-7781 do cliente 101; nada foi gravado\n"),
                 qPrintable(m_out));
        // Comparing the whole list of report numbers proves two things: CR-5/2024 is still there
        // and the delivered CR-9/2026 was not added to it.
        QCOMPARE(QnTest::LocalValue("select list(aan_relatorio) from aan where aac_amostra = "
                                    "24005")
                     .toString(),
                 QString("CR-5/2024"));
        QCOMPARE(
            QnTest::LocalValue("select aaa_serie from aac where aac_amostra = 24005").toString(),
            QString("TP10317"));
        // The laboratory's other samples are stored.
        QCOMPARE(storedReportsOf(26005), 2);
    }

    void failingDownload() {
        // The server still answers but a table of the download is gone, so the result must be
        // Failed and not Unreachable, and the error must name the table.
        lab().exec("alter table tb_fisico_quimico rename to tb_fisico_quimico_antiga");
        QCOMPARE(run(101, "12345678000199", "quenara"), SyncCommand::Failed);
        QVERIFY2(m_err.contains("tb_fisico_quimico"), qPrintable(m_err));
    }

    // The client library's English never reaches the user: what failed, where, what to do.
    void unreachableServer_data() {
        // The %1 and %2 in the messages are filled in by the test with the host and port in use,
        // because the port of the first row is known only at run time.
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
            // Listening without a port number makes the system choose a free one. Closing the
            // probe straight away leaves a port where nothing listens, so the connection is
            // refused at once instead of timing out.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            connections->myConn->SetPort(probe.serverPort());
            probe.close();
        } else {
            connections->myConn->SetDatabase(database);
        }
        // Read after the settings were changed above, so the expected text carries the port that
        // the run really tries.
        const QString host = connections->myConn->HostName();
        const int port = connections->myConn->Port();
        QCOMPARE(run(101, "12345678000199", "quenara"), SyncCommand::Unreachable);
        // The whole error text is compared, so any extra words from the client library would fail
        // the test. Each half fills its own %1 and %2, since arg() binds before the plus sign.
        QCOMPARE(m_err, QStringLiteral("Servidor Quenara inacessível (IP: %1 Porta: %2): ")
                                .arg(host)
                                .arg(port) +
                            message.arg(host).arg(port));
    }

    // The laboratory's server goes away while the samples are processed: every sample is stored,
    // the warnings say in Portuguese what was left on the server, and the run exits 0 as the
    // README promises.
    void serverGoneAtTheEndIsAWarning() {
        // Lists the samples of client 101 that have at least one available report, of either kind,
        // not yet downloaded. It is read before the run, and its size is the number of samples
        // that must be stored in spite of the cut.
        const QVariantList released = lab().column(
            "select distinct a.numeroid from tb_entrada_amostra a where a.clienteid = 101 and "
            "(exists (select 1 from tb_relatorio_cromatografia b where b.amostra = a.numeroid and "
            "b.disponivel = 1 and b.last_download is null) or exists (select 1 from "
            "tb_relatorio_fisico_quimico b where b.numeroamostra = a.numeroid and b.disponivel = "
            "1 and b.last_download is null))");
        QTimer timer;
        // Must be armed before run(), which returns only when the update is over. The chosen text
        // is printed when samples are being processed, so the cut comes after the results were
        // copied from the server.
        cutTheServerWhenPrinted(QStringLiteral("Processando amostra"), timer);
        QCOMPARE(run(101, "12345678000199", "quenara"), SyncCommand::Success);
        // Without this check the test could pass with the server never cut.
        QVERIFY(!timer.isActive());
        QCOMPARE(localSamples(), released.size());
        const QString address = QStringLiteral(
                                    "o servidor do laboratório (%1:%2) não responde: a "
                                    "conexão caiu ou foi recusada")
                                    .arg(connections->myConn->HostName())
                                    .arg(connections->myConn->Port());
        QVERIFY2(m_out.contains(
                     QStringLiteral("AVISO: os resultados foram gravados, mas as marcas deste "
                                    "download não puderam ser removidas do servidor (a próxima "
                                    "atualização as remove): ") +
                     address + QStringLiteral("\n")),
                 qPrintable(m_out));
        QVERIFY(m_out.contains(QStringLiteral("Processo finalizado\nResumo:\n")));
        verifyPortugueseOnly();
    }

    // The server goes away while the results are copied (the server ends the session that reads
    // the chromatography reports, as a stopping server does): the run fails (exit 1) with a
    // Portuguese sentence and stores nothing half.
    void serverGoneDuringTheCopyIsASentence() {
        // A view takes the name of the reports table, and its condition calls a function while
        // rows are read. Until tb_amostra_web holds a row with tipo = 2 the function returns true
        // and the view shows the table unchanged. After that, the function ends its own session;
        // the sleep keeps the query from finishing before the termination takes effect.
        lab().exec(QStringLiteral(
            "alter table tb_relatorio_cromatografia rename to cromatografia_guardada; "
            "create function sessao_cai() returns boolean language plpgsql as $$ begin if exists "
            "(select 1 from tb_amostra_web where tipo = 2) then perform "
            "pg_terminate_backend(pg_backend_pid()); "
            "perform pg_sleep(5); end if; return true; end $$; "
            "create view tb_relatorio_cromatografia as select * from cromatografia_guardada "
            "where sessao_cai()"));
        QCOMPARE(run(101, "12345678000199", "quenara"), SyncCommand::Failed);
        // The same sentence must appear in both outputs, with the prefix "ERRO: " in the normal
        // one.
        const QString sentence =
            QStringLiteral(
                "A atualização parou: o servidor do laboratório (%1:%2) não responde: "
                "a conexão caiu ou foi recusada. As amostras gravadas antes ficam "
                "inteiras e o que faltou vem na próxima atualização; verifique o "
                "servidor e execute a atualização de novo.")
                .arg(connections->myConn->HostName())
                .arg(connections->myConn->Port());
        QVERIFY2(m_out.contains(QStringLiteral("ERRO: ") + sentence), qPrintable(m_out));
        QVERIFY2(m_err.contains(sentence), qPrintable(m_err));
        QCOMPARE(localSamples(), 0);
        verifyPortugueseOnly();
    }

    // SIGTERM at any instant of the start ends the update by the program's own handling, with
    // the signal's exit code, never by the signal itself: the command holds the signal from its
    // first instruction, also while the program it starts loads its libraries.
    void earlySignalEndsWithTheSignalsCode_data() {
        QTest::addColumn<int>("delayMs");
        QTest::newRow("0.06 s") << 60;
    }

    void earlySignalEndsWithTheSignalsCode() {
        QFETCH(int, delayMs);
        QTemporaryDir dir;
        const QString program = programOnTheLaboratoryServer(dir);
        QVERIFY(!program.isEmpty());
        QProcess process;
        process.start(program, {"--sync", "--codigo", "101", "--cnpj", "12345678000199", "--senha",
                                "quenara"});
        QVERIFY(process.waitForStarted());
        QThread::msleep(static_cast<unsigned long>(delayMs));
        ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
        QVERIFY(process.waitForFinished(30000));
        // QProcess reports CrashExit when a signal kills the child, so NormalExit shows that the
        // program handled the signal and left by itself. The code 143 is 128 plus 15, the number
        // of SIGTERM.
        QVERIFY2(process.exitStatus() == QProcess::NormalExit,
                 process.readAllStandardError().constData());
        QCOMPARE(process.exitCode(), 143);
    }

    // A stop signal while a remote statement waits on a lock cancels the statement at once: the
    // update ends with the signal's exit code and its marks are removed from the server.
    void signalStopsAnUpdateWaitingOnTheServer() {
        const QnTest::PgServer server = QnTest::PgServer::fromEnvironment();
        QTemporaryDir dir;
        const QString program = programOnTheLaboratoryServer(dir);
        QVERIFY(!program.isEmpty());

        // The laboratory database that ./test made for the program's default settings.
        QSqlDatabase holder = QSqlDatabase::addDatabase("QPSQL", "lock-holder");
        // A second connection with its own name, so it does not replace the default one. It must
        // reach the same database as the child program, or its lock would hold up nothing.
        holder.setHostName(server.host);
        holder.setPort(server.port);
        holder.setUserName(server.user);
        holder.setDatabaseName(qEnvironmentVariable("QN_TEST_LAB_DATABASE"));
        QVERIFY2(holder.open(), qPrintable(holder.lastError().text()));
        // The lock lasts until the transaction ends, so the transaction has to be opened first.
        // Access exclusive mode conflicts even with a plain select, which makes the program wait
        // as soon as it reads the reports table.
        QVERIFY(holder.transaction());
        QSqlQuery lock(holder);
        QVERIFY(lock.exec("lock table tb_relatorio_cromatografia in access exclusive mode"));

        QProcess process;
        process.start(program, {"--sync", "--codigo", "101", "--cnpj", "12345678000199", "--senha",
                                "quenara"});
        QVERIFY(process.waitForStarted());
        // Polls for up to 60 seconds until another session is waiting on a lock. Sending the
        // signal before that would test an interrupted start, not an interrupted statement.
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
        // The lock is still held while the program is given 20 seconds to end, so it cannot end
        // merely because its statement got through. The rollback comes before the check of the
        // result, so the lock is released even when the check fails.
        const bool finished = process.waitForFinished(20000);
        holder.rollback();
        QVERIFY(finished);
        const QString errors = QString::fromUtf8(process.readAllStandardError());
        QCOMPARE(process.exitCode(), 143);
        QVERIFY2(errors.contains("Atualização interrompida (SIGTERM)"), qPrintable(errors));
        QSqlQuery marks(holder);
        // No row may be left in tb_amostra_web: the interrupted program has to remove its marks
        // before it exits.
        QVERIFY(marks.exec("select count(*) from tb_amostra_web") && marks.next());
        QCOMPARE(marks.value(0).toInt(), 0);
        // The queries give up their results before the connection they belong to is closed.
        lock.clear();
        marks.clear();
        holder.close();
    }

    void badOptions_data() {
        // Each row is wrong in one way: a misspelt option, a code that is not a number, and a
        // missing password.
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
        // Bad arguments must end with the usage code and some explanation on the error output; its
        // wording is left open here.
        QCOMPARE(program.exitCode(), SyncCommand::Usage);
        QVERIFY(!program.readAllStandardError().isEmpty());
    }
};

// Supplies main() and runs the private slots. The moc file is included after the class because a
// Q_OBJECT class defined in a .cpp file needs its generated code compiled in the same unit.
QTEST_MAIN(TestSyncCommand)
#include "tst_synccommand.moc"
