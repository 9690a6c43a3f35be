#include "app/AppServices.h"
#include "app/Environment.h"
#include "app/ProcessStartup.h"
#include "app/ProgramConnections.h"
#include "platform/Query.h"
#include "platform/StopSignals.h"
#include "support/ProgramFiles.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

// SIGINT and SIGTERM on the real program: the database client's own handlers would swallow
// them, so the program reads them itself and stops in order.
class TestStopSignals : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_file;
    int m_lines = 0;

    QString program() const { return m_dir.filePath("leitor-ensaios"); }

    static QProcessEnvironment offscreen() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        return environment;
    }

    static int count(const QString& sql) {
        return services->RunSql(0, sql, false)->Fields().at(0)->AsInteger();
    }

    // A fresh local database for the program: the one --setup made, emptied of results.
    static void emptyResults() {
        for (const char* table : {"aan", "aao", "aac", "aaa", "aae"}) {
            services->RunSql(0, QStringLiteral("delete from %1").arg(QLatin1String(table)), true);
        }
    }

    static bool finishedWith(QProcess& process, int exitCode) {
        return process.state() == QProcess::NotRunning &&
               process.exitStatus() == QProcess::NormalExit && process.exitCode() == exitCode;
    }

private slots:
    void initTestCase() {
        QVERIFY(QnTest::CopyProgramInto(m_dir.path()));
        QCOMPARE(QProcess::execute(program(), {"--setup"}), 0);
        m_file = m_dir.filePath("grande.sql");
        m_lines = QnTest::WriteLaboratoryFile(m_file, 4000, true);
        QVERIFY(m_lines > 8000);
        // This process reads the program's database beside it, with the same engine settings.
        Environment::Initialize(m_dir.path());
        ProcessStartup::PrepareEmbeddedEngine(Environment::LibDir() + "firebird");
    }

    // SIGINT while the file's lines run: nothing is processed, the lines not yet committed are
    // undone, the program says where it stopped and ends with 130.
    void importStopsBetweenLinesOnSigint() {
        QProcess process;
        process.setProcessEnvironment(offscreen());
        process.start(program(), {"--import", m_file});
        QVERIFY(process.waitForStarted());
        // The rejected ninth line is reported at once: the lines are running.
        QTRY_VERIFY_WITH_TIMEOUT(
            (process.waitForReadyRead(100), process.peek(4096).contains("ERRO: ")), 60000);
        ::kill(static_cast<pid_t>(process.processId()), SIGINT);
        QVERIFY(process.waitForFinished(60000));
        const QString errors = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(finishedWith(process, 130), qPrintable(errors));
        QVERIFY2(errors.contains("Importação interrompida (SIGINT) na linha "), qPrintable(errors));
        QVERIFY(!errors.contains(QStringLiteral("na linha %1 de").arg(m_lines)));

        AppServices api;
        services = &api;
        ProgramConnections dataModule;
        QVERIFY(dataModule.DataModuleCreate());
        QCOMPARE(count("select count(*) from aac"), 0);
        services = nullptr;
    }

    // SIGTERM while the samples are processed: the samples stored before stay, each whole.
    void importStopsBetweenSamplesOnSigterm() {
        AppServices api;
        services = &api;
        ProgramConnections dataModule;
        QVERIFY(dataModule.DataModuleCreate());
        emptyResults();

        QProcess process;
        process.setProcessEnvironment(offscreen());
        process.start(program(), {"--import", m_file});
        QVERIFY(process.waitForStarted());
        // The processing commits its samples in short batches: once some show here, it runs.
        QTRY_VERIFY_WITH_TIMEOUT(count("select count(*) from aac") > 0, 60000);
        ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
        QVERIFY(process.waitForFinished(60000));
        const QString errors = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(finishedWith(process, 143), qPrintable(errors));
        QVERIFY2(errors.contains("Importação interrompida (SIGTERM) no processamento"),
                 qPrintable(errors));

        const int stored = count("select count(*) from aac");
        QVERIFY2(stored < 4000, "the processing ended before the signal");
        QCOMPARE(count("select count(*) from aac a where not exists "
                       "(select 1 from aan n where n.aac_amostra = a.aac_amostra)"),
                 0);
        QCOMPARE(count("select count(*) from aan"), stored);
        QCOMPARE(
            count(
                "select count(*) from aac a where not exists "
                "(select 1 from aaa e where e.aaa_serie = a.aaa_serie and e.aae_cli = a.aae_cli)"),
            0);
        services = nullptr;
    }

    // Programs started while the stop signals are read by this one inherit them blocked, unless
    // started inside a child-process scope.
    void startedProgramsGetTheStopSignalsBack() {
        const auto blockedInChild = [] {
            QProcess child;
            child.start("cat", {"/proc/self/status"});
            child.waitForFinished(10000);
            for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
                if (line.startsWith("SigBlk:")) {
                    const qulonglong mask = line.mid(7).trimmed().toULongLong(nullptr, 16);
                    return (mask & (1ULL << (SIGINT - 1))) != 0 &&
                           (mask & (1ULL << (SIGTERM - 1))) != 0;
                }
            }
            return false;
        };
        StopSignals stopSignals;
        QVERIFY(blockedInChild());
        {
            const StopSignals::ChildProcessScope scope;
            QVERIFY(!blockedInChild());
        }
        QVERIFY(blockedInChild());
    }

    // The window program, idle with its windows open, ends on SIGTERM as "Fechar" ends it.
    void windowProgramStopsOnSigterm() {
        QProcess process;
        process.setProcessEnvironment(offscreen());
        process.start(program(), QStringList{});
        QVERIFY(process.waitForStarted());
        QTest::qWait(3000);
        QCOMPARE(process.state(), QProcess::Running);
        ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
        const bool finished = process.waitForFinished(2000);
        if (!finished) {
            process.kill();
            process.waitForFinished();
        }
        QVERIFY2(finished, "still running two seconds after SIGTERM");
        QVERIFY(finishedWith(process, 143));
    }
};

QTEST_MAIN(TestStopSignals)
#include "tst_stopsignals.moc"
