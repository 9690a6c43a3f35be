/*
 * Runs the real program as a child process on one installed copy, then inspects what it left on
 * disk: permission bits through QFileInfo, stored values through InstallSettings in this process.
 * initTestCase has to come first, since its --setup creates the files and its
 * Environment::Initialize points this process at the copy. The tests share that copy, so settings
 * written by one remain for the next.
 */
#include "app/Environment.h"
#include "app/InstallSettings.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

// The files that hold passwords are for their owner alone, also when an older build left them
// readable by everyone; passwords reach the commands through standard input, out of the list of
// processes.
class TestSecrets : public QObject {
    Q_OBJECT

private:
    QnTest::ProgramCopy m_copy;

    // Every group and other bit. A file is the owner's alone when its permissions masked with this
    // leave nothing.
    static QFileDevice::Permissions everyoneBits() {
        return QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
               QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    }

    // Runs the program with `input` on its standard input.
    QnTest::ProgramRun runWithInput(const QStringList& arguments, const QByteArray& input) const {
        QProcess process;
        process.setProcessEnvironment(m_copy.environment());
        process.start(m_copy.program(), arguments);
        process.write(input);
        // Ends the child's input, so a program that reads to the end does not wait forever.
        process.closeWriteChannel();
        return QnTest::WaitForEnd(process);
    }

private slots:
    void initTestCase() {
        QVERIFY(m_copy.ok());
        QCOMPARE(m_copy.run({"--setup"}), 0);
        // Without this, InstallSettings would not look at the install.ini that the child processes
        // write.
        Environment::Initialize(QFileInfo(m_copy.program()).path());
    }

    void settingsFilesAreTheOwnersAlone_data() {
        // Each file is paired with a command that has to leave it closed again, even though the
        // file already exists.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("writer");
        QTest::newRow("conn.ini") << "System/conn.ini"
                                  << QStringList{"--set-server", "127.0.0.1:5999"};
        QTest::newRow("install.ini") << "System/install.ini" << QStringList{"--setup"};
    }
    void settingsFilesAreTheOwnersAlone() {
        QFETCH(QString, file);
        QFETCH(QStringList, writer);
        const QString path = m_copy.file(file);
        QCOMPARE(QFileInfo(path).permissions() & everyoneBits(), QFileDevice::Permissions());
        // As an older build left it: readable by every user.
        QVERIFY(QFile::setPermissions(
            path, QFileInfo(path).permissions() | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        QCOMPARE(m_copy.run(writer), 0);
        QCOMPARE(QFileInfo(path).permissions() & everyoneBits(), QFileDevice::Permissions());
    }

    void clearingPasswordFromStandardInput() {
        const auto changed = runWithInput({"--set-clearing-password", "-"}, "nova.senha.7\n");
        QVERIFY2(changed.code == 0, qPrintable(changed.err));
        // The line end is not part of the password, and the match ignores case: "nova.senha.7" was
        // sent.
        QVERIFY(InstallSettings::ClearingPasswordMatches("NOVA.SENHA.7"));
        // The dash means standard input and must not itself be stored as the password.
        QVERIFY(!InstallSettings::ClearingPasswordMatches("-"));
    }

    void databasePasswordFromStandardInput() {
        const auto stored = runWithInput(
            {"--set-database", "servidor/3050:/srv/quenara/qn.fdb", "--db-password-file", "-"},
            "segredo do servidor\n");
        QVERIFY2(stored.code == 0, qPrintable(stored.err));
        QCOMPARE(InstallSettings::StoredDatabaseLocation().Password,
                 QStringLiteral("segredo do servidor"));
        QFile ini(m_copy.file("System/install.ini"));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        // The password reads back whole through InstallSettings, yet its text must not appear in
        // the file.
        QVERIFY(!ini.readAll().contains("segredo"));
    }
};

QTEST_GUILESS_MAIN(TestSecrets)
#include "tst_secrets.moc"
