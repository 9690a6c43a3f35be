/*
 * Checks that INI files are read and written exactly, byte for byte. Tests build a file from raw
 * bytes, or take a path where nothing exists yet, run one or more IniFile objects on it, and
 * compare either the text read or the bytes left on disk. Going through bytes keeps line ends,
 * blanks and Latin-1 codes under the test's control. The files lie in one temporary directory, and
 * a shared counter gives them distinct names.
 */
#include "platform/AppError.h"
#include "platform/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestIniFile : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Raised before use, so the first file is f1.ini and no later call gets the same name.
    int m_files = 0;

    QString newPath() { return m_dir.filePath(QStringLiteral("f%1.ini").arg(++m_files)); }
    // The file is opened without the Text flag, so "\r\n" and "\n" reach the disk unchanged on
    // every platform. A failure ends the program through qFatal, because QVERIFY returns without a
    // value and cannot be used in a function that returns a path.
    QString fileWith(const QByteArray& bytes) {
        const QString path = newPath();
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            qFatal("cannot write %s", qPrintable(path));
        }
        return path;
    }
    // The marker makes an unreadable file differ from an empty one, so a failed comparison shows
    // what happened.
    static QByteArray bytesOf(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void read_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "Main"
                               << "Name"
                               << "value";
        QTest::newRow("case-insensitive names") << "mAIN"
                                                << "NAME"
                                                << "value";
        // The value runs from just after the first "=" to the line end; blanks, a further "=", ";"
        // and quotes all belong to it.
        QTest::newRow("untrimmed value") << "Main"
                                         << "Spaced"
                                         << "  a = b ;c \"q\" ";
        QTest::newRow("key with blanks around") << "Main"
                                                << "Padded"
                                                << "x";
        QTest::newRow("empty value") << "Main"
                                     << "Empty"
                                     << "";
        // The bytes E7 E3 FF are one character each, which they would not be if the file were
        // decoded as UTF-8.
        QTest::newRow("latin-1 bytes") << "Main"
                                       << "High" << QStringLiteral("çã\u00ff");
        QTest::newRow("first of two sections") << "Dup"
                                               << "K"
                                               << "1";
        // Name exists only under [Main], so a search that ran past its own section would return
        // "value" here.
        QTest::newRow("key of another section") << "Other"
                                                << "Name"
                                                << "<default>";
        QTest::newRow("before any section") << "Main"
                                            << "Loose"
                                            << "<default>";
        QTest::newRow("missing section") << "Nope"
                                         << "Name"
                                         << "<default>";
        QTest::newRow("lf line ends") << "Lf"
                                      << "A"
                                      << "1";
        QTest::newRow("last line without end") << "Lf"
                                               << "B"
                                               << "2";
    }
    void read() {
        // Static, so the file is written once for the first row and shared by the rest, which only
        // read it. It changes from CRLF to bare LF at [Lf] to cover both in one file.
        static const QString path = fileWith(
            "Loose=1\r\n[Main]\r\nName=value\r\nSpaced=  a = b ;c \"q\" \r\n  Padded \t=x\r\n"
            "Empty=\r\nHigh=\xe7\xe3\xff\r\n\r\n[ Other ]\r\n; comment\r\n"
            "[Dup]\r\nK=1\r\n[Dup]\r\nK=2\r\n[Lf]\nA=1\nB=2");
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QCOMPARE(IniFile(path).ReadString(section, key, QStringLiteral("<default>")), expected);
    }

    void sectionExists_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<bool>("exists");
        QTest::newRow("with keys") << "Full" << true;
        QTest::newRow("other case") << "FULL" << true;
        // A section counts as existing only when it holds a key; a header alone, or one followed
        // by blanks and comments, does not.
        QTest::newRow("header only") << "Bare" << false;
        QTest::newRow("only blank and comment lines") << "Comment" << false;
        QTest::newRow("absent") << "Nope" << false;
    }
    void sectionExists() {
        static const QString path =
            fileWith("[Bare]\r\n[Full]\r\nA=1\r\n[Comment]\r\n\r\n; nothing\r\n");
        QFETCH(QString, section);
        QFETCH(bool, exists);
        QCOMPARE(IniFile(path).SectionExists(section), exists);
    }

    void missingFileReadsDefaults() {
        // newPath() only makes up a name and creates nothing, so the reader has to cope with an
        // absent file without throwing.
        const IniFile ini(newPath());
        QCOMPARE(ini.ReadString("A", "B", "d"), QStringLiteral("d"));
        QVERIFY(!ini.SectionExists("A"));
    }

    void write_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("new file") << QByteArray() << "S"
                                  << "K"
                                  << "v" << QByteArray("[S]\r\nK=v\r\n");
        // Section and key are found without regard to case, and only the text after "=" changes: "
        // key =old" becomes " key = new=v ". The key of the same name in [T] must stay as it is.
        QTest::newRow("replace keeps the key's spelling and the rest")
            << QByteArray("; top\r\n[s]\r\n key =old\r\nB=2\r\n\r\n[T]\r\nkey=t\r\n") << "S"
            << "KEY"
            << " new=v "
            << QByteArray("; top\r\n[s]\r\n key = new=v \r\nB=2\r\n\r\n[T]\r\nkey=t\r\n");
        // The new line goes before the blank line that separates the sections, and ends in LF like
        // the rest of the file.
        QTest::newRow("new key after the section's last key")
            << QByteArray("[S]\nA=1\n\n[T]\nX=9\n") << "S"
            << "B"
            << "2" << QByteArray("[S]\nA=1\nB=2\n\n[T]\nX=9\n");
        QTest::newRow("new key under a bare header") << QByteArray("[S]\r\n[T]\r\n") << "S"
                                                     << "A"
                                                     << "1" << QByteArray("[S]\r\nA=1\r\n[T]\r\n");
        // X=9 has to be given its missing line end first, or the new header would be glued to it
        // as "X=9[S]".
        QTest::newRow("new section, file without last line end")
            << QByteArray("[T]\nX=9") << "S"
            << "A"
            << "1" << QByteArray("[T]\nX=9\n[S]\nA=1\n");
        QTest::newRow("latin-1 value") << QByteArray("[S]\r\nA=x\r\n") << "S"
                                       << "A" << QStringLiteral("\u00e7\u007f\u00ff")
                                       << QByteArray("[S]\r\nA=\xe7\x7f\xff\r\n");
    }
    void write() {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        // An empty "before" stands for no file at all, so that row also checks that writing
        // creates one.
        const QString path = before.isEmpty() ? newPath() : fileWith(before);
        IniFile ini(path);
        ini.WriteString(section, key, value);
        QTEST(bytesOf(path), "after");
        QCOMPARE(ini.ReadString(section, key, "<default>"), value);
    }

    // The value holds 253 characters: codes 1 to 255 without CR and LF, which would end the line.
    // Writing B afterwards makes the file with this value go through a second write, so A must
    // survive being read and stored again.
    void everyLatin1CodeRoundTrips() {
        QString value;
        for (int code = 0x01; code <= 0xFF; ++code) {
            if (code != '\r' && code != '\n') {
                value += QChar(char16_t(code));
            }
        }
        const QString path = newPath();
        IniFile(path).WriteString("S", "A", value);
        IniFile(path).WriteString("S", "B", "after");
        QCOMPARE(IniFile(path).ReadString("S", "A", {}), value);
        QCOMPARE(IniFile(path).ReadString("S", "B", {}), QStringLiteral("after"));
    }

    // Each row would damage the file or change its meaning if stored. For example, "a\r\nB=b"
    // would add a line of its own, and key "A=B" with value "v" would read back as key A with
    // value "B=v".
    void unstorableTextsAreRefused_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("line break in value") << "S"
                                             << "A"
                                             << "a\r\nB=b";
        QTest::newRow("beyond latin-1") << "S"
                                        << "A" << QStringLiteral("\u20ac");
        QTest::newRow("equals in key") << "S"
                                       << "A=B"
                                       << "v";
        QTest::newRow("bracket in section") << "S]x"
                                            << "A"
                                            << "v";
        QTest::newRow("empty key") << "S"
                                   << " "
                                   << "v";
    }
    void unstorableTextsAreRefused() {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const QByteArray before("[S]\r\nA=1\r\n");
        const QString path = fileWith(before);
        QVERIFY_THROWS_EXCEPTION(AppError, IniFile(path).WriteString(section, key, value));
        // The refusal must come before the file is touched, not halfway through writing.
        QCOMPARE(bytesOf(path), before);
    }

    // A directory at the path makes the write fail with AppError, while a lookup there just
    // reports that the section is absent.
    void writingOverADirectoryFails() {
        const QString path = m_dir.filePath("adir.ini");
        QVERIFY(QDir().mkpath(path));
        QVERIFY_THROWS_EXCEPTION(AppError, IniFile(path).WriteString("S", "A", "1"));
        QVERIFY(!IniFile(path).SectionExists("S"));
    }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
