#include "start/ProgramOptions.h"

#include <QRegularExpression>
#include <QtTest>

// The manual page comes from the option table that --help prints: every option and every exit
// code of the help is in it, in roff.
class TestManualPage : public QObject {
    Q_OBJECT

private slots:
    void listsWhatTheHelpLists() {
        const ProgramOptions options;
        const QString help = options.HelpText();
        const QString page = ProgramOptions::ManualPage();
        QVERIFY(page.startsWith(".TH LEITOR\\-ENSAIOS 1 "));
        QStringList listed;
        const QRegularExpression option(QStringLiteral("(?<![\\w-])--[a-z][a-z-]*"));
        for (auto match = option.globalMatch(help); match.hasNext();) {
            listed << match.next().captured(0);
        }
        QVERIFY(listed.contains("--backup") && listed.contains("--restaurar"));
        for (const QString& name : listed) {
            QVERIFY2(page.contains(QString(name).replace("-", "\\-")), qPrintable(name));
        }
        const QString codes = help.section(QStringLiteral("Códigos de saída:\n"), 1);
        QVERIFY(!codes.isEmpty());
        for (const QString& line : codes.split('\n', Qt::SkipEmptyParts)) {
            const QString code = line.trimmed().section(' ', 0, 0);
            if (code.toInt() > 0 || code == "0") {
                QVERIFY2(page.contains(QStringLiteral(".TP\n.B %1\n").arg(code)), qPrintable(code));
            }
        }
        QVERIFY(!page.contains("--manual-page") && !help.contains("--manual-page"));
        // No line of the page is read as a request by accident.
        for (const QString& line : page.split('\n')) {
            QVERIFY2(!line.startsWith('\''), qPrintable(line));
        }
    }
};

QTEST_GUILESS_MAIN(TestManualPage)
#include "tst_manualpage.moc"
