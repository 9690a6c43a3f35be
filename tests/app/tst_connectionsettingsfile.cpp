/*
 * Checks how the remote and mail connection settings travel between a scrambled INI file and their
 * two structures. A typical test writes raw bytes under a temporary program directory, loads them
 * and compares the fields, while a handler in place of the message boxes collects the warnings.
 * Load's return value tells only whether a file was there, so problems with its content are seen
 * through those warnings. The environment and the handler must be set in initTestCase before
 * anything else, and init removes the folder and the warnings before every test, so each one
 * builds its own file.
 */
#include "app/ConnectionSettingsFile.h"
#include "app/Environment.h"
#include "app/Scramble.h"
#include "platform/MessageBoxes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The one warning expected when the file can't be read or holds no usable remote section.
const QString kNoRemote = QStringLiteral(
    "Não será possível sincronizar com servidor remoto. Configuração não localizada.");

// One "KEY=value" line with the value scrambled as the program stores it.
QByteArray entry(const char* key, const QString& plain) {
    // Scrambling keeps the length, so "6543" becomes four bytes after "PORT=". The conversion
    // writes one byte per character, which limits the sample texts to Latin-1.
    return QByteArray(key) + '=' + XorScramble(plain).toLatin1() + "\r\n";
}

// The design values the data module passes in.
RemoteSettings designRemote() {
    // The host and database names appear in no test file, so finding them after a load proves that
    // the field was left alone.
    RemoteSettings remote;
    remote.Protocol = QStringLiteral("postgresql-9");
    remote.HostName = QStringLiteral("design-host");
    remote.Port = 5432;
    remote.Database = QStringLiteral("design-db");
    return remote;
}

// The port differs from the design value 5432, so 6543 after a load can only have come from the
// file.
const QByteArray kFullRemote = "[SourceServer]\r\n" + entry("PROTOCOL", "postgresql-9") +
                               entry("HOSTNAME", "lab.example") + entry("PORT", "6543") +
                               entry("DATABASE", "quenara") + entry("USER_NAME", "cliente") +
                               entry("PASSWORD", "s3nh@");
// Has no ALLOW_UNENCRYPTED key, so files without that entry are covered as well.
const QByteArray kFullMail = "[MailServer]\r\n" + entry("HOST", "smtp.example") +
                             entry("PORT", "587") + entry("USER_NAME", "envio") +
                             entry("PASSWORD", "segredo") + entry("EMAIL", "a@b.com") +
                             entry("EMAIL_NAME", "Laboratório");
}  // namespace

class TestConnectionSettingsFile : public QObject {
    Q_OBJECT

private:
    // Serves as the program directory for the whole run. The settings file lives in its System
    // folder.
    QTemporaryDir m_dir;
    // Texts of the boxes raised since the test began, in order. Comparing the whole list also
    // catches a repeated or extra warning.
    QStringList m_warnings;

    // A failed check in here marks the test as failed but leaves only this helper, so the calling
    // test still runs on.
    void writeConfig(const QByteArray& bytes) {
        // init has deleted the folder, and opening a file for writing does not create its
        // directory.
        QDir(m_dir.path()).mkpath("System");
        QFile file(ConnectionSettingsFile::FileName());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
    }
    // Gives the raw bytes, so tests can check that text outside the saved keys is unchanged. A
    // file that can't be opened reads as empty.
    QByteArray readConfig() {
        QFile file(ConnectionSettingsFile::FileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // Must come before FileName() is used, as the tests expect that path to lie inside the
        // temporary directory.
        Environment::Initialize(m_dir.path());
        MessageBoxes::SetHandler([this](const BoxRequest& box) {
            // Every box of the configuration reading is the warning box.
            if (box.title != QStringLiteral("Atenção") || box.icon != BoxIcon::Warning) {
                // The prefix keeps a box with another title or icon from equalling any expected
                // text, so it fails the test that compares the list.
                m_warnings << QStringLiteral("unexpected box: ") + box.title;
            } else {
                m_warnings << box.text;
            }
            // Answers the box at once. Nothing is shown and no test waits for a user.
            return true;
        });
    }
    // The handler holds a pointer to this object, so it is taken out before the object goes away.
    void cleanupTestCase() { MessageBoxes::SetHandler({}); }
    void init() {
        m_warnings.clear();
        // Every test starts without a settings file, which missingFile relies on. This also clears
        // the directory that directoryInPlaceOfTheFile puts in its place.
        QDir(m_dir.filePath("System")).removeRecursively();
    }

    void scramblersAreSelfInverse_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("one") << "a";
        QTest::newRow("password") << QStringLiteral("Senha@123 çÃ");
        // The edges of the ranges: a control code, the last ASCII code, both ends of the upper
        // control block and the last Latin-1 code.
        QTest::newRow("control and high codes") << QString::fromLatin1("\x01\x7f\x80\x9f\xff");
    }
    void scramblersAreSelfInverse() {
        QFETCH(QString, text);
        QCOMPARE(XorScramble(text).size(), text.size());
        QCOMPARE(FlipScramble(text).size(), text.size());
        // The program can use one function both to store and to read a value, because applying it
        // twice gives the text back.
        QCOMPARE(XorScramble(XorScramble(text)), text);
        QCOMPARE(FlipScramble(FlipScramble(text)), text);
        // An empty text has nothing to change, so it is left out of the check that scrambling
        // alters the text.
        if (!text.isEmpty()) {
            QVERIFY(XorScramble(text) != text);
        }
    }

    // FlipScramble changes each character and also reverses the order: scrambling "ab" gives the
    // scrambled b followed by the scrambled a. The single-letter checks show that it does more
    // than reverse.
    void flipRule() {
        const QString a = QStringLiteral("a");
        const QString b = QStringLiteral("b");
        const QString flippedA = FlipScramble(a);
        const QString flippedB = FlipScramble(b);
        QCOMPARE(flippedA.size(), 1);
        QVERIFY(flippedA != a);
        QCOMPARE(FlipScramble(a + b), flippedB + flippedA);
        // A second key of its own: the two scramblers disagree on every single character.
        for (int code = 0x20; code <= 0xFF; ++code) {
            const QString c{QChar(char16_t(code))};
            QVERIFY2(FlipScramble(c) != XorScramble(c), qPrintable(QString::number(code, 16)));
        }
    }

    void scrambledPrintableHasNoControlCharacters() {
        for (int code = 0x20; code <= 0xFF; ++code) {
            // These codes are control characters themselves, so nothing is required of their
            // scrambled form.
            if (code >= 0x7F && code < 0xA0) {
                continue;
            }
            const QString c{QChar(char16_t(code))};
            for (const QString& scrambled : {XorScramble(c), FlipScramble(c)}) {
                // The codes below 0x20 include carriage return and line feed. One of those inside
                // a stored value would break its KEY=value line in two.
                QVERIFY2(scrambled[0].unicode() >= 0x20, qPrintable(QString::number(code, 16)));
            }
        }
    }

    // The default ports are kept in scrambled form, like values from the file, so one more
    // scrambling has to show the plain digits.
    void defaultPortsAreScrambled() {
        QCOMPARE(XorScramble(QLatin1String(kScrambledRemotePort)), QStringLiteral("5432"));
        QCOMPARE(XorScramble(QLatin1String(kScrambledMailPort)), QStringLiteral("25"));
    }

    // Without a file Load returns false, changes no remote field and shows no box. The text for
    // the user is offered separately, for the caller to show.
    void missingFile() {
        RemoteSettings remote = designRemote();
        MailSettings mail;
        QVERIFY(!ConnectionSettingsFile::Load(remote, mail));
        QCOMPARE(remote.HostName, QStringLiteral("design-host"));
        QVERIFY(m_warnings.isEmpty());
        QCOMPARE(QString::fromUtf8(ConnectionSettingsFile::MissingFileText),
                 QStringLiteral("Arquivo de configuração remota não localizado."));
    }

    // A directory of that name does not count as a settings file, so the result is the same as for
    // a missing one.
    void directoryInPlaceOfTheFile() {
        QVERIFY(QDir(m_dir.path()).mkpath("System/conn.ini"));
        RemoteSettings remote = designRemote();
        MailSettings mail;
        QVERIFY(!ConnectionSettingsFile::Load(remote, mail));
    }

    // The file exists, so Load returns true although it can't read it. The warning is what reports
    // the problem.
    void unreadableFile() {
        writeConfig(kFullRemote);
        QFile::setPermissions(ConnectionSettingsFile::FileName(), QFile::Permissions());
        RemoteSettings remote = designRemote();
        MailSettings mail;
        QVERIFY(ConnectionSettingsFile::Load(remote, mail));
        // Rights are restored before the checks below, since any of them may leave the test early.
        QFile::setPermissions(ConnectionSettingsFile::FileName(),
                              QFile::ReadOwner | QFile::WriteOwner);
        // A user such as root reads the file despite its permissions. No warning appears then, and
        // the case can't be tested.
        if (m_warnings.isEmpty()) {
            QSKIP("running with rights that read any file");
        }
        QCOMPARE(m_warnings, QStringList{kNoRemote});
        QCOMPARE(remote.HostName, QStringLiteral("design-host"));
    }

    void fullFile() {
        // The blank line between the sections must not disturb the reading of the second one.
        writeConfig(kFullRemote + "\r\n" + kFullMail);
        RemoteSettings remote = designRemote();
        MailSettings mail;
        QVERIFY(ConnectionSettingsFile::Load(remote, mail));
        QVERIFY(m_warnings.isEmpty());
        QCOMPARE(remote.Protocol, QStringLiteral("postgresql-9"));
        QCOMPARE(remote.HostName, QStringLiteral("lab.example"));
        QCOMPARE(remote.Port, 6543);
        QCOMPARE(remote.Database, QStringLiteral("quenara"));
        QCOMPARE(remote.UserName, QStringLiteral("cliente"));
        QCOMPARE(remote.Password, QStringLiteral("s3nh@"));
        QCOMPARE(mail.Host, QStringLiteral("smtp.example"));
        QCOMPARE(mail.Port, 587);
        QCOMPARE(mail.UserName, QStringLiteral("envio"));
        QCOMPARE(mail.Password, QStringLiteral("segredo"));
        QCOMPARE(mail.Email, QStringLiteral("a@b.com"));
        // The accented letter shows that text beyond ASCII survives scrambling, the one-byte file
        // and reading back.
        QCOMPARE(mail.EmailName, QStringLiteral("Laboratório"));
    }

    // Files that lack the remote section: the warning, and nothing of either section applied.
    void noRemoteSection_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("MailServer only") << kFullMail;
        // A section header with no keys below it counts as a missing section. The complete mail
        // section that follows must not be applied either.
        QTest::newRow("header without keys") << "[SourceServer]\r\n\r\n" + kFullMail;
        QTest::newRow("empty file") << QByteArray();
        // The length is given because the data contains zero bytes. Without it the array would end
        // before its first byte.
        QTest::newRow("binary garbage") << QByteArray("\0\xff\x01[\0=\n\r", 8);
    }
    void noRemoteSection() {
        QFETCH(QByteArray, content);
        writeConfig(content);
        RemoteSettings remote = designRemote();
        MailSettings mail;
        QVERIFY(ConnectionSettingsFile::Load(remote, mail));
        QCOMPARE(m_warnings, QStringList{kNoRemote});
        QCOMPARE(remote.HostName, QStringLiteral("design-host"));
        QCOMPARE(remote.Database, QStringLiteral("design-db"));
        QVERIFY(mail.Host.isEmpty());
        QCOMPARE(mail.Port, 25);
    }

    void remoteOnly() {
        const QByteArray noPort = "[SourceServer]\r\n" + entry("HOSTNAME", "10.1.1.9");
        writeConfig(noPort);
        RemoteSettings remote = designRemote();
        MailSettings mail;
        // Values unlike the defaults show that a missing mail section resets the fields instead of
        // leaving them as they were.
        mail.Host = QStringLiteral("before");
        mail.Port = 2525;
        QVERIFY(ConnectionSettingsFile::Load(remote, mail));
        QVERIFY(m_warnings.isEmpty());
        QCOMPARE(remote.HostName, QStringLiteral("10.1.1.9"));
        QCOMPARE(remote.Port, 5432);         // missing PORT: the scrambled default
        QVERIFY(remote.Protocol.isEmpty());  // missing keys read as empty
        QVERIFY(remote.Database.isEmpty());
        QCOMPARE(mail.Port, 25);
        for (const QString& text :
             {mail.Host, mail.UserName, mail.Password, mail.Email, mail.EmailName}) {
            QVERIFY(text.isEmpty());
        }
    }

    // Loading goes key by key and stops at a port that is not a number. Whatever was read before
    // it stays applied, and everything after it keeps its previous value.
    void badPort_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("hostName");
        QTest::addColumn<QString>("database");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("mailHost");
        QTest::addColumn<int>("mailPort");
        // HOSTNAME is read before PORT and DATABASE after it. The load therefore gives h1 but
        // keeps design-db and port 5432, and the mail section is not reached.
        const QByteArray remoteBadPort = "[SourceServer]\r\n" + entry("HOSTNAME", "h1") +
                                         entry("PORT", "54a2") + entry("DATABASE", "quenara");
        QTest::newRow("remote port")
            << remoteBadPort + kFullMail << "'54a2' is not a valid integer value"
            << "h1"
            << "design-db" << 5432 << QString() << 25;
        // The missing HOSTNAME before PORT is applied as empty.
        QTest::newRow("empty remote port")
            << "[SourceServer]\r\n" + entry("PORT", "") + entry("DATABASE", "quenara")
            << "'' is not a valid integer value"
            << ""
            << "design-db" << 5432 << QString() << 25;
        // The remote section before it is complete and stays applied. In the mail section only
        // HOST is taken, because the blank inside "2 5" makes the port invalid.
        const QByteArray mailBadPort = "[MailServer]\r\n" + entry("HOST", "smtp.x") +
                                       entry("PORT", "2 5") + entry("USER_NAME", "u");
        QTest::newRow("mail port")
            << kFullRemote + mailBadPort << "'2 5' is not a valid integer value"
            << "lab.example"
            << "quenara" << 6543 << "smtp.x" << 25;
    }
    void badPort() {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        writeConfig(content);
        RemoteSettings remote = designRemote();
        MailSettings mail;
        QVERIFY(ConnectionSettingsFile::Load(remote, mail));
        // Exactly one box with the conversion message, so the warning about a missing remote
        // section must not appear as well.
        QCOMPARE(m_warnings, QStringList{message});
        QTEST(remote.HostName, "hostName");
        QTEST(remote.Database, "database");
        QTEST(remote.Port, "port");
        QTEST(mail.Host, "mailHost");
        QTEST(mail.Port, "mailPort");
        // Holds for every row, since the mail user name comes after both ports in the reading
        // order.
        QVERIFY(mail.UserName.isEmpty());
        QVERIFY(!mail.AllowUnencrypted);
    }

    void saveRemote() {
        // The space after the equals sign and the semicolon would be lost if saving parsed and
        // rewrote sections it doesn't own.
        const QByteArray other = "[Other]\r\nkey= kept ;as is\r\n";
        // Extra is a key the program doesn't know, with an unscrambled control byte as part of its
        // value. It must survive a save of its own section.
        writeConfig("[SourceServer]\r\n" + entry("USER_NAME", "antigo") +
                    entry("PASSWORD", "velha") + "Extra=\x01raw\r\n\r\n" + other);
        RemoteSettings saved;
        // Protocol and Database are given values that must not reach the file. The load below
        // finds postgresql-9 and quenara instead, although the file had neither key, so SaveRemote
        // writes those itself.
        saved.Protocol = QStringLiteral("ignored");
        saved.HostName = QStringLiteral("192.168.0.7");
        saved.Port = 15432;
        saved.Database = QStringLiteral("ignored");
        ConnectionSettingsFile::SaveRemote(saved);  // empty user and password: the stored ones stay

        const QByteArray written = readConfig();
        QVERIFY(written.endsWith(other));
        QVERIFY(written.contains("Extra=\x01raw\r\n"));
        RemoteSettings remote = designRemote();
        MailSettings mail;
        QVERIFY(ConnectionSettingsFile::Load(remote, mail));
        QVERIFY(m_warnings.isEmpty());
        QCOMPARE(remote.Protocol, QStringLiteral("postgresql-9"));
        QCOMPARE(remote.HostName, QStringLiteral("192.168.0.7"));
        QCOMPARE(remote.Port, 15432);
        QCOMPARE(remote.Database, QStringLiteral("quenara"));
        QCOMPARE(remote.UserName, QStringLiteral("antigo"));
        QCOMPARE(remote.Password, QStringLiteral("velha"));

        // Non-empty credentials do replace the stored ones, in contrast to the first save.
        saved.UserName = QStringLiteral("novo");
        saved.Password = QStringLiteral("nova");
        ConnectionSettingsFile::SaveRemote(saved);
        QVERIFY(ConnectionSettingsFile::Load(remote, mail));
        QCOMPARE(remote.UserName, QStringLiteral("novo"));
        QCOMPARE(remote.Password, QStringLiteral("nova"));
        QVERIFY(readConfig().endsWith(other));
    }

    // Saving the mail settings adds their section behind the remote one, whose bytes must stay
    // exactly as they were.
    void saveMailKeepsTheRemoteSection() {
        writeConfig(kFullRemote);
        MailSettings saved;
        saved.Host = QStringLiteral("smtp.lab");
        saved.Port = 465;
        saved.Email = QStringLiteral("envio@lab");
        saved.EmailName = QStringLiteral("Quenara Análises");
        ConnectionSettingsFile::SaveMail(saved);
        const QByteArray written = readConfig();
        QVERIFY(written.startsWith(kFullRemote));
        // Unlike SaveRemote, an empty user name is stored as "USER_NAME=" and so clears an earlier
        // one. The remote section's own entry has a value and can't match this text.
        QVERIFY(written.contains(entry("USER_NAME", "")));  // empty values are written too
        // The flag is stored as a scrambled digit, and 0 stands for its initial state, false.
        QVERIFY(written.contains(entry("ALLOW_UNENCRYPTED", "0")));

        RemoteSettings remote = designRemote();
        MailSettings mail;
        QVERIFY(ConnectionSettingsFile::Load(remote, mail));
        QCOMPARE(remote.HostName, QStringLiteral("lab.example"));
        QCOMPARE(mail.Host, saved.Host);
        QCOMPARE(mail.Port, 465);
        QCOMPARE(mail.Email, saved.Email);
        QCOMPARE(mail.EmailName, saved.EmailName);
        QVERIFY(mail.UserName.isEmpty());
    }

    void defaults() {
        // The System folder does not exist at this point, so a successful load afterwards shows
        // that it was created along with the file.
        ConnectionSettingsFile::WriteDefaults(ConnectionSettingsFile::FileName());
        RemoteSettings remote;
        MailSettings mail;
        // A value other than the default, so the 25 checked below must have been set by the load.
        mail.Port = 1;
        QVERIFY(ConnectionSettingsFile::Load(remote, mail));
        QVERIFY(m_warnings.isEmpty());
        QCOMPARE(remote.Protocol, QStringLiteral("postgresql-9"));
        QCOMPARE(remote.HostName, QStringLiteral("localhost"));
        QCOMPARE(remote.Port, 5432);
        QCOMPARE(remote.Database, QStringLiteral("quenara"));
        QVERIFY(remote.UserName.isEmpty());
        QCOMPARE(mail.Port, 25);
        QVERIFY(mail.Host.isEmpty());
    }
};

// No window system is needed, as the message boxes are replaced by the handler.
QTEST_GUILESS_MAIN(TestConnectionSettingsFile)
#include "tst_connectionsettingsfile.moc"
