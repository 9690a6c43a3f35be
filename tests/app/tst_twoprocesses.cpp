#include "app/AppServices.h"
#include "app/Environment.h"
#include "app/ProcessStartup.h"
#include "app/ProgramConnections.h"
#include "platform/DatabaseConnection.h"
#include "platform/Query.h"
#include "support/ProgramFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The real program beside a running one: both open the same local database file at once, as the
// program's own engine settings promise (the window open while a command-line import runs).
class TestTwoProcesses : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString program() const { return m_dir.filePath("leitor-ensaios"); }

    int run(const QStringList& arguments, QByteArray* output = nullptr) {
        QProcess process;
        process.start(program(), arguments);
        if (!process.waitForFinished(120000)) {
            return -1;
        }
        if (output != nullptr) {
            *output = process.readAllStandardOutput() + process.readAllStandardError();
        }
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

private slots:
    void initTestCase() {
        // A program directory of its own: the executable, its engine settings, set up anew.
        QVERIFY(QnTest::CopyProgramInto(m_dir.path()));
        QCOMPARE(run({"--setup"}), 0);
        // This process uses the engine exactly as the program does (same settings, same locks).
        Environment::Initialize(m_dir.path());
        ProcessStartup::PrepareEmbeddedEngine(Environment::LibDir() + "firebird");
    }

    void importWhileAnotherProcessHoldsTheDatabase() {
        AppServices api;
        services = &api;
        ProgramConnections dataModule;
        QVERIFY(dataModule.DataModuleCreate());
        services->RunSql(0, "select count(*) from aae", false);
        QVERIFY(connections->fbConn->Connected());

        QByteArray output;
        const int exitCode = run(
            {"--import", QStringLiteral(QN_SOURCE_DIR "/tools/sample-data/amostras-exemplo.sql")},
            &output);
        QVERIFY2(exitCode == 0, output.constData());
        QVERIFY2(output.contains("Linhas processadas: 636"), output.constData());

        // What the other process stored is visible here, on the connection that stayed open.
        auto clients = services->RunSql(0, "select count(*) from aae", false);
        QVERIFY(clients->Fields().at(0)->AsInteger() > 0);
        services = nullptr;
    }
};

QTEST_MAIN(TestTwoProcesses)
#include "tst_twoprocesses.moc"
