/*
 * Drives the start-up and helper functions of the application through Qt Test, which calls init()
 * before each test function and data row and takes the rows from the slot ending in _data. The
 * first group works on process-wide state: PATH, the FIREBIRD variables and the directories held
 * by Environment, so those tests set their own starting point before they compare. The rest feed
 * text, small files or addresses to helpers and compare the answers. Message boxes go to a handler
 * that stores them in m_boxes, and temporary files live in m_dir for the whole run.
 */
#include "app/Environment.h"
#include "app/Helpers.h"
#include "app/ProcessStartup.h"
#include "platform/AppError.h"
#include "platform/MessageBoxes.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

// Two steps are needed because # takes its argument unexpanded. With X defined as 18, QN_TEXT(X)
// first expands to QN_TEXT2(18) and gives "18", while QN_TEXT2(X) alone would give "X".
#define QN_TEXT2(x) #x
#define QN_TEXT(x) QN_TEXT2(x)

class TestEnvironment : public QObject {
    Q_OBJECT

private:
    // Requests recorded since the last init(), in the order they were raised.
    QList<BoxRequest> m_boxes;
    // PATH as the test program received it; searchPath overwrites the real one and puts this back.
    QByteArray m_path;
    QTemporaryDir m_dir;

    // Built at run time so that this test program carries no marker besides the real one.
    static QByteArray marker() { return QByteArray("QNFILE") + "VERSION:"; }

    // Stops the whole run through qFatal, because QVERIFY leaves with a bare return and cannot be
    // used in a function that returns a value. An existing file of that name is truncated. The
    // QFile closes on return, so the caller can read the bytes at once.
    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            qFatal("cannot write %s", qPrintable(path));
        }
        return path;
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_path = qgetenv("PATH");
        // The handler stands in for a real window, which this program could not show without a GUI
        // application object. It captures this, so cleanupTestCase() removes it before the test
        // object goes.
        MessageBoxes::SetHandler([this](const BoxRequest& box) {
            m_boxes << box;
            return true;
        });
    }
    void cleanupTestCase() {
        qputenv("PATH", m_path);
        MessageBoxes::SetHandler({});
    }
    void init() { m_boxes.clear(); }

    void searchPath_data() {
        QTest::addColumn<QByteArray>("inherited");
        QTest::addColumn<QString>("expected");
        // The program's directories come before the inherited ones. The final colon belongs to the
        // expected text even when nothing follows it, so the row with an empty PATH ends in
        // "Lib/:".
        const QString prefix =
            QStringLiteral("/opt/prog:/opt/prog/:/opt/prog/System:/opt/prog/Lib/:");
        QTest::newRow("empty PATH") << QByteArray() << prefix;
        QTest::newRow("inherited PATH") << QByteArray("/usr/bin:/bin") << prefix + "/usr/bin:/bin";
    }
    void searchPath() {
        QFETCH(QByteArray, inherited);
        QFETCH(QString, expected);
        // The empty row removes the variable altogether, which covers a process started with no
        // PATH.
        if (inherited.isEmpty()) {
            qunsetenv("PATH");
        } else {
            qputenv("PATH", inherited);
        }
        ProcessStartup::PrepareSearchPath(QStringLiteral("/opt/prog/leitor-ensaios"));
        // Read the result and restore PATH before comparing: a failing QCOMPARE returns from the
        // function at once and would leave the altered PATH to later tests.
        const QString path = qEnvironmentVariable("PATH");
        qputenv("PATH", m_path);
        QCOMPARE(path, expected);
        // The same call also has to set the directories in Environment, with the file name dropped
        // and a slash at the end.
        QCOMPARE(Environment::AppDir(), QStringLiteral("/opt/prog/"));
        QCOMPARE(Environment::LibDir(), QStringLiteral("/opt/prog/Lib/"));
    }

    // The command and the program proper it starts from Lib/ have one program directory.
    void programDirOfEitherFile_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("the command") << "/opt/leitor-ensaios/leitor-ensaios";
        QTest::newRow("the program in Lib") << "/opt/leitor-ensaios/Lib/leitor-ensaios-programa";
    }
    // The command loses one path level and the file in Lib loses two, so both give
    // "/opt/leitor-ensaios". Unlike AppDir(), this result has no final slash.
    void programDirOfEitherFile() {
        QFETCH(QString, file);
        QCOMPARE(ProcessStartup::ProgramDirOf(file), QStringLiteral("/opt/leitor-ensaios"));
    }

    // QTemporaryDir::path() has no final slash, so this checks that Initialize() supplies one. It
    // also replaces the directory that searchPath left in Environment.
    void initializePointsAppDirAnywhere() {
        Environment::Initialize(m_dir.path());
        QCOMPARE(Environment::AppDir(), m_dir.path() + "/");
        QCOMPARE(Environment::LibDir(), m_dir.path() + "/Lib/");
    }

    void embeddedEngine() {
        // Starts from an unset variable, otherwise a value inherited from the shell would make the
        // first check fail.
        qunsetenv("FIREBIRD");
        ProcessStartup::PrepareEmbeddedEngine(m_dir.path());  // no firebird.conf there
        QVERIFY(!qEnvironmentVariableIsSet("FIREBIRD"));
        ProcessStartup::PrepareEmbeddedEngine(QStringLiteral(QN_TEST_ENGINE_DIR));
        QCOMPARE(qEnvironmentVariable("FIREBIRD"), QStringLiteral(QN_TEST_ENGINE_DIR));

        // The lock directory has to exist, belong to the current user and be closed to everybody
        // else. Mode 0700 passes; 0750 leaves ReadGroup and ExeGroup after the mask and fails. The
        // owner's own bits are not compared.
        const QFileInfo lock(qEnvironmentVariable("FIREBIRD_LOCK"));
        QVERIFY(lock.isDir());
        QCOMPARE(lock.ownerId(), uint(getuid()));
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(lock.permissions() & others, QFile::Permissions());
        // Every process of this user must meet in the same lock directory.
        QCOMPARE(ProcessStartup::EngineLockDir(), lock.filePath());
    }

    void copyHeadTail_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("head");
        QTest::addColumn<QString>("tail");
        // A count within the text takes that many characters from either end: 2 of "abcdef" gives
        // "ab" and "ef". Larger counts give the whole text.
        QTest::newRow("part") << "abcdef" << 2 << "ab"
                              << "ef";
        QTest::newRow("longer than text") << "ab" << 5 << "ab"
                                          << "ab";
        QTest::newRow("zero") << "abc" << 0 << ""
                              << "";
        // Differs from QString::left() and right(), which return the whole string for a negative
        // count.
        QTest::newRow("negative") << "abc" << -3 << ""
                                  << "";
    }
    void copyHeadTail() {
        QFETCH(QString, text);
        QFETCH(int, n);
        QFETCH(QString, head);
        QFETCH(QString, tail);
        QCOMPARE(CopyHead(text, n), head);
        QCOMPARE(CopyTail(text, n), tail);
    }

    // The columns stand in the argument order of ReplaceText: what to find, where, then the
    // replacement. A count of 0 replaces every occurrence, a positive one sets the number of
    // replacements, and a negative one changes nothing.
    void replaceText_data() {
        QTest::addColumn<QString>("oldText");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("newText");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        QTest::newRow("all") << ","
                             << "1,5"
                             << "." << 0 << "1.5";
        QTest::newRow("all of many") << ","
                                     << "1,2,3"
                                     << "" << 0 << "123";
        QTest::newRow("first once") << "x"
                                    << "axbx"
                                    << "y" << 1 << "aybx";
        QTest::newRow("twice") << "."
                               << "a.b.c"
                               << "" << 2 << "abc";
        // Each replacement searches the result of the one before. The first turns "a" into "aa";
        // the second replaces the first "a" of that, giving "aaa". A single pass over the original
        // text would stop at "aa".
        QTest::newRow("twice on the result") << "a"
                                             << "a"
                                             << "aa" << 2 << "aaa";
        // The first replacement removes the only dot; the remaining four find nothing and leave
        // the text alone.
        QTest::newRow("more than occurrences") << "."
                                               << "a.b"
                                               << "" << 5 << "ab";
        QTest::newRow("negative count") << "x"
                                        << "axbx"
                                        << "y" << -1 << "axbx";
        QTest::newRow("case-sensitive") << "X"
                                        << "axbx"
                                        << "y" << 0 << "axbx";
        // Guards against the behaviour of QString::replace(), which inserts the new text around
        // every character when the search text is empty.
        QTest::newRow("empty old") << ""
                                   << "abc"
                                   << "y" << 0 << "abc";
    }
    void replaceText() {
        QFETCH(QString, oldText);
        QFETCH(QString, text);
        QFETCH(QString, newText);
        QFETCH(int, count);
        QFETCH(QString, expected);
        QCOMPARE(ReplaceText(oldText, text, newText, count), expected);
    }

    void sqlDate() {
        // Day and month are single digits here, so the zero padding and the year-month-day order
        // both show.
        QCOMPARE(SqlDate(QDate(2012, 3, 5)), QStringLiteral("2012-03-05"));
        QCOMPARE(SqlDate(QDate(1999, 12, 31)), QStringLiteral("1999-12-31"));
    }

    // The first "[" and the first "]" decide. If either is missing the whole text comes back, so a
    // message without brackets is not lost; if the closing one comes first, as in "a]b[c", the
    // result is empty.
    void bracketedPart_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("both") << QStringLiteral("Erro [código 7] no envio")
                              << QStringLiteral("código 7");
        QTest::newRow("none") << "sem colchetes"
                              << "sem colchetes";
        QTest::newRow("close before open") << "a]b[c"
                                           << "";
        QTest::newRow("only open") << "a[b"
                                   << "a[b";
        QTest::newRow("first pair") << "x[1]y[2]"
                                    << "1";
        QTest::newRow("empty brackets") << "a[]b"
                                        << "";
    }
    void bracketedPart() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(BracketedPart(text), expected);
    }

    // InformBracketed() shows just the part in brackets, while WarnBox() keeps the text whole,
    // brackets included. The size is checked first because a failure there returns before the list
    // is indexed.
    void boxes() {
        InformBracketed(QStringLiteral("Falha [sem conexão] agora"));
        WarnBox(QStringLiteral("Cuidado [x]"));
        QCOMPARE(m_boxes.size(), 2);
        QCOMPARE(m_boxes[0].title, QStringLiteral("Informação"));
        QCOMPARE(m_boxes[0].text, QStringLiteral("sem conexão"));
        QCOMPARE(m_boxes[0].icon, BoxIcon::Information);
        QCOMPARE(m_boxes[0].buttons, BoxButtons::Ok);
        QCOMPARE(m_boxes[1].title, QStringLiteral("Atenção"));
        QCOMPARE(m_boxes[1].text, QStringLiteral("Cuidado [x]"));
        QCOMPARE(m_boxes[1].icon, BoxIcon::Warning);
        QCOMPARE(m_boxes[1].buttons, BoxButtons::Ok);
    }

    void fileVersion_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");
        // The length is given because the bytes contain zeros, where a plain C string would end: 1
        // + 3 + 1 + 1 + 13 + 1 = 20. "\x7f" is a literal of its own, as the E of "ELF" would
        // otherwise be read as another hex digit. The name inside lacks the colon, so it must not
        // count as a marker.
        const QByteArray noise(
            "\x7f"
            "ELF\x00\x01QNFILEVERSION\x00",
            20);
        QTest::newRow("18.8.3.67")
            << noise + marker() + "18.8.3.67" + QByteArray(3, '\0') << "18.8.3.67";
        QTest::newRow("1.0.0.7") << marker() + "1.0.0.7"
                                 << "1.0.0.7";
        // The four parts are read as numbers, so 018 becomes 18 and 003 becomes 3; the line break
        // ends the last one.
        QTest::newRow("leading zeros") << marker() + "018.08.003.067\n"
                                       << "18.8.3.67";
        // The first marker is followed by a zero byte instead of a number, so the search has to go
        // on to the second.
        QTest::newRow("bare prefix before the marker")
            << marker() + QByteArray(1, '\0') + marker() + "2.1.0.5"
            << "2.1.0.5";
        // Fewer than four numbers is no version at all; no partial text is returned.
        QTest::newRow("three numbers only") << marker() + "1.2.3"
                                            << "";
        QTest::newRow("no marker") << QByteArray("just some bytes 1.2.3.4") << "";
        QTest::newRow("empty file") << QByteArray() << "";
    }
    void fileVersion() {
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        // The row's tag is the file name, so each row gets its own file and a tag must not contain
        // a slash.
        QCOMPARE(FileVersionText(writeFile(QTest::currentDataTag(), content)), expected);
    }

    void fileVersionOfThisProgram() {
        const QString built = QStringLiteral(QN_TEXT(QN_VERSION_MAJOR) "." QN_TEXT(
            QN_VERSION_MINOR) "." QN_TEXT(QN_VERSION_PATCH) "." QN_TEXT(QN_VERSION_TWEAK));
        QCOMPARE(ProgramVersionText(), built);
        QCOMPARE(FileVersionText(QCoreApplication::applicationFilePath()), built);
        // A file that cannot be opened gives an empty text, the same answer as a file without a
        // marker.
        QCOMPARE(FileVersionText(m_dir.filePath("missing")), QString());
    }

    // The name itself depends on the machine, so just its presence is checked. The "::1" row fixes
    // that an IPv6 address gets no name, even though it is valid.
    void hostNameOf_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("found");
        QTest::newRow("loopback") << "127.0.0.1" << true;
        QTest::newRow("not an address") << "not-an-ip" << false;
        QTest::newRow("out of range") << "300.1.1.1" << false;
        QTest::newRow("IPv6") << "::1" << false;
        QTest::newRow("empty") << "" << false;
    }
    void hostNameOf() {
        QFETCH(QString, address);
        QFETCH(bool, found);
        QCOMPARE(!HostNameOf(address).isEmpty(), found);
    }

    void localAddress() {
        const QString address = LocalAddress();
        // An empty address means this machine's name does not resolve, which is a matter of its
        // network setup, so the test is skipped.
        if (address.isEmpty()) {
            QSKIP("the local host name does not resolve here");
        }
        QHostAddress parsed;
        QVERIFY(parsed.setAddress(address));
        QCOMPARE(parsed.protocol(), QAbstractSocket::IPv4Protocol);
        // The round trip through QHostAddress shows that the text is already in plain dotted form,
        // with nothing around it.
        QCOMPARE(parsed.toString(), address);
    }
};

QTEST_GUILESS_MAIN(TestEnvironment)
#include "tst_environment.moc"
