#include "app/DatabaseLocation.h"
#include "app/Environment.h"
#include "platform/DatabaseConnection.h"
#include "support/ProgramFiles.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <unistd.h>

// An installed program: its directory cannot be written, so each user's database and settings
// live in that user's own data folder, created on --setup or on the first start, for that user
// alone. Run as root, the real program runs as two unprivileged users (setpriv); otherwise as
// this user, on a directory made read-only.
class TestPerUserData : public QObject {
    Q_OBJECT

private:
    using Run = QnTest::ProgramRun;

    QTemporaryDir m_root;
    const uint m_userA = 61001;
    const uint m_userB = 61002;

    static bool isRoot() { return getuid() == 0; }
    QString programDir() const { return m_root.filePath("opt/leitor-ensaios"); }
    QString home(uint user) const { return m_root.filePath(QStringLiteral("home-%1").arg(user)); }
    QString dataDir(uint user) const { return home(user) + "/.local/share/leitor-ensaios/"; }

    // A home of the user's own, as the system gives one.
    bool makeHome(const QString& path, uint user) const {
        if (!QDir().mkpath(path)) {
            return false;
        }
        return !isRoot() ||
               QProcess::execute("chown", {QStringLiteral("%1:%1").arg(user), path}) == 0;
    }

    // Runs `program` with `arguments` as `user` (as this user when not root), in a session of
    // that user: its home, its temporary folder, no runtime folder.
    Run runAs(uint user, const QString& program, const QStringList& arguments,
              const QString& xdgDataHome = {}) const {
        QProcessEnvironment environment;
        environment.insert("PATH", "/usr/bin:/bin");
        environment.insert("HOME", home(user));
        environment.insert("TMPDIR", home(user));
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("LC_ALL", "C.UTF-8");
        if (!xdgDataHome.isEmpty()) {
            environment.insert("XDG_DATA_HOME", xdgDataHome);
        }
        QProcess process;
        process.setProcessEnvironment(environment);
        if (isRoot()) {
            const QString id = QString::number(user);
            process.start(
                "setpriv",
                QStringList{"--reuid", id, "--regid", id, "--clear-groups", program} + arguments);
        } else {
            process.start(program, arguments);
        }
        return QnTest::WaitForEnd(process);
    }
    Run runProgramAs(uint user, const QStringList& arguments,
                     const QString& xdgDataHome = {}) const {
        return runAs(user, programDir() + "/leitor-ensaios", arguments, xdgDataHome);
    }

    static int samplesIn(const QString& file) {
        DatabaseConnection connection(QUuid::createUuid().toString(QUuid::WithoutBraces),
                                      "firebird-2.5");
        connection.SetDatabase(file);
        connection.SetUser("SYSDBA");
        connection.SetPassword("masterkey");
        QSqlQuery query(connection.Handle());
        const int samples =
            query.exec("select count(*) from aac") && query.next() ? query.value(0).toInt() : -1;
        query.clear();
        connection.Disconnect();
        return samples;
    }

    static QFileDevice::Permissions modeOf(const QString& path) {
        return QFileInfo(path).permissions() &
               (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
    }

private slots:
    void initTestCase() {
        QVERIFY(m_root.isValid());
        // Other users pass through the test's folder to the program and their homes.
        QVERIFY(QFile::setPermissions(m_root.path(),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                          QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                          QFileDevice::ExeGroup));
        QVERIFY(QDir().mkpath(programDir()));
        QVERIFY(QnTest::CopyProgramInto(
            programDir(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                              QFileDevice::ReadOther | QFileDevice::ExeOther |
                              QFileDevice::ReadGroup | QFileDevice::ExeGroup));
        QVERIFY(QProcess::execute("chmod", {"-R", "a+rX,a-w", m_root.filePath("opt")}) == 0);
        QVERIFY(makeHome(home(m_userA), m_userA));
        QVERIFY(makeHome(home(m_userB), m_userB));
        QnTest::InitEngine();
    }

    // --setup says where the data went and lays it out from the templates, for the user alone.
    void setupLaysOutTheUsersOwnFolder() {
        const Run setup = runProgramAs(m_userA, {"--setup"});
        QVERIFY2(setup.code == 0, qPrintable(setup.err));
        QVERIFY2(setup.out.endsWith(QStringLiteral("Pasta dos dados: %1\n").arg(dataDir(m_userA))),
                 qPrintable(setup.out));
        const auto folder =
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
        const auto file = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        for (const QString& name : {QString(), QStringLiteral("Data"), QStringLiteral("System")}) {
            QCOMPARE(modeOf(dataDir(m_userA) + name), folder);
        }
        for (const char* name : {"Data/qn.fdb", "System/conn.ini", "System/install.ini"}) {
            const QString path = dataDir(m_userA) + name;
            QVERIFY2(QFileInfo(path).isFile(), qPrintable(path));
            QCOMPARE(modeOf(path), file);
            if (isRoot()) {
                QCOMPARE(QFileInfo(path).ownerId(), m_userA);
            }
        }
        QVERIFY(!QFileInfo::exists(programDir() + "/Data"));
        QVERIFY(!QFileInfo::exists(programDir() + "/System"));
        // A second run creates nothing and names the same folder.
        QCOMPARE(runProgramAs(m_userA, {"--setup"}).out,
                 QStringLiteral("Pasta dos dados: %1\n").arg(dataDir(m_userA)));
    }

    // A user who never ran --setup imports at once; the other user's database stays empty and
    // closed to this one.
    void twoUsersNeverShareTheirData() {
        if (!isRoot()) {
            QSKIP("running as two users needs root");
        }
        const Run import =
            runProgramAs(m_userB, {"--import", QStringLiteral(QN_SOURCE_DIR) +
                                                   "/tools/sample-data/amostras-exemplo.sql"});
        QVERIFY2(import.code == 0, qPrintable(import.err));
        QCOMPARE(samplesIn(dataDir(m_userB) + "Data/qn.fdb"), 227);
        if (!QFileInfo::exists(dataDir(m_userA) + "Data/qn.fdb")) {
            QCOMPARE(runProgramAs(m_userA, {"--setup"}).code, 0);
        }
        QCOMPARE(samplesIn(dataDir(m_userA) + "Data/qn.fdb"), 0);
        for (const char* name : {"Data/qn.fdb", "System/install.ini", "System/conn.ini"}) {
            QVERIFY2(runAs(m_userA, "/usr/bin/test", {"-r", dataDir(m_userB) + name}).code == 1,
                     name);
        }
    }

    void xdgDataHomeIsTheUsersChoice() {
        const QString chosen = home(m_userA) + "/dados";
        const Run setup = runProgramAs(m_userA, {"--setup"}, chosen);
        QVERIFY2(setup.code == 0, qPrintable(setup.err));
        QVERIFY2(
            setup.out.endsWith(QStringLiteral("Pasta dos dados: %1/leitor-ensaios/\n").arg(chosen)),
            qPrintable(setup.out));
        QVERIFY(QFileInfo(chosen + "/leitor-ensaios/Data/qn.fdb").isFile());
    }

    // A build's program directory (./run) keeps the data beside the program, as always.
    void writableProgramDirectoryKeepsItsData() {
        QnTest::ProgramCopy copy;
        QVERIFY(copy.ok());
        QString output;
        QCOMPARE(copy.run({"--setup"}, &output), 0);
        QVERIFY2(output.endsWith(QStringLiteral("Pasta dos dados: %1\n")
                                     .arg(QFileInfo(copy.program()).path() + "/")),
                 qPrintable(output));
        QVERIFY(QFileInfo(copy.file("Data/qn.fdb")).isFile());
    }

    // What the status bar shows: the folder in use when it is the user's own.
    void statusBarNamesTheUsersFolder() {
        const QString xdg = m_root.filePath("xdg");
        qputenv("XDG_DATA_HOME", QFile::encodeName(xdg));
        Environment::Initialize(m_root.filePath("nao-existe"));
        QVERIFY(Environment::UsesPerUserData());
        QCOMPARE(DatabaseLocation().Description(),
                 QStringLiteral("Banco: local (%1/leitor-ensaios/Data/qn.fdb)").arg(xdg));
        Environment::Initialize(m_root.path());
        QVERIFY(!Environment::UsesPerUserData());
        QCOMPARE(DatabaseLocation().Description(), QStringLiteral("Banco: local (Data/qn.fdb)"));
        qunsetenv("XDG_DATA_HOME");
    }
};

QTEST_GUILESS_MAIN(TestPerUserData)
#include "tst_peruserdata.moc"
