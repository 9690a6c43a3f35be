/*
 * Runs a copy of the real executable with a controlled environment and compares exit code,
 * standard output and standard error with what a user at a terminal would get. Two temporary
 * directories carry the state: initTestCase copies the program into both but runs --setup in only
 * one, and the tests pick the directory that fits. The import and fleet runs need the database
 * made there, so that setup must succeed first, while the help and wrong-line tests check that the
 * other directory gains no data folder. Only commandOfLine skips the process and calls the option
 * parser directly, since the chosen command can't be seen from outside.
 */
#include "dga/DgaCsvCommand.h"
#include "start/ProgramOptions.h"
#include "support/ProgramFiles.h"

#include <QProcess>
#include <QtTest>

#include <csignal>

// The program's command line, read by the real program: help and version, the wrong lines that
// end with exit code 2 before anything starts, and valid lines in their usual forms.
class TestCommandLine : public QObject {
    Q_OBJECT

private:
    // What one run of the program left behind. The initial values are also the answer for a run
    // that never started or had to be killed.
    struct Result {
        // Zero or more is the program's own exit code. Negative means it did not end by itself: -1
        // for no start or a timeout, and the negated process code after a crash, so a crash can't
        // pass for an expected 0 or 2.
        int exitCode = -1;
        QString out;
        QString err;
    };

    // A program directory never set up (wrong lines must leave it so) and one set up.
    QTemporaryDir m_bare;
    // Shared by the tests that need a database, so what one of them imports is still there for the
    // next.
    QTemporaryDir m_ready;

    // The name must be the one under which CopyProgramInto places the executable. Otherwise
    // nothing starts and every run yields -1.
    static QString programIn(const QTemporaryDir& dir) { return dir.filePath("leitor-ensaios"); }

    // The program with its own engine settings, its own lock folder and no display, in a
    // session without a runtime directory, as cron runs it.
    static QProcessEnvironment environmentFor(const QTemporaryDir& dir) {
        // Starts from the tester's environment, so paths the program needs to load its libraries
        // survive, and then takes out what would make results depend on the machine.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // An inherited value would point the database engine at an installation outside the copied
        // program.
        environment.remove("FIREBIRD");
        environment.remove("FIREBIRD_LOCK");
        environment.remove("DISPLAY");
        // Its absence is what makes Qt's QStandardPaths print a warning, the case
        // commandsPrintNoToolkitWarning looks for.
        environment.remove("XDG_RUNTIME_DIR");
        // Temporary files land inside the test directory and disappear with it.
        environment.insert("TMPDIR", dir.path());
        // Lets the commands that use the window toolkit run without a screen.
        // windowProgramTakesQtOptions removes it again to test the command-line way.
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        return environment;
    }

    static bool installProgram(const QTemporaryDir& dir) {
        return QnTest::CopyProgramInto(dir.path());
    }

    // Blocks until the program ends and collects everything it printed. The caller checks the exit
    // code first, because the texts are empty when the run did not finish.
    static Result run(const QTemporaryDir& dir, const QStringList& arguments) {
        QProcess process;
        process.setProcessEnvironment(environmentFor(dir));
        process.start(programIn(dir), arguments);
        Result result;
        // Two minutes leave room for creating a database on a slow machine. The wait also returns
        // false when the program could not be started.
        if (!process.waitForFinished(120000)) {
            process.kill();
            // Waits for the killed child to be gone before the QProcess is destroyed. Its output
            // is dropped and the caller sees -1.
            process.waitForFinished();
            return result;
        }
        result.exitCode =
            process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -process.exitCode();
        // Both streams are decoded as UTF-8, so the accented Portuguese texts compare equal only
        // if the program writes UTF-8.
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

private slots:
    // A failure here makes Qt Test skip all the test functions, which would otherwise fail one by
    // one for lack of a program or database.
    void initTestCase() {
        QVERIFY(installProgram(m_bare));
        QVERIFY(installProgram(m_ready));
        // Only m_ready is set up. Running this in m_bare would create the Data folder that other
        // tests require to be absent.
        const Result setup = run(m_ready, {"--setup"});
        QVERIFY2(setup.exitCode == 0, qPrintable(setup.err));
        QVERIFY2(setup.out.contains("criado: "), qPrintable(setup.out));
        QVERIFY(QFile::exists(m_ready.filePath("Data/qn.fdb")));
    }

    // Every option of every command is listed, with texts in Portuguese.
    void helpListsEveryOption_data() {
        QTest::addColumn<QString>("option");
        QTest::newRow("long") << "--help";
        QTest::newRow("short") << "-h";
    }
    void helpListsEveryOption() {
        QFETCH(QString, option);
        const Result result = run(m_bare, {option});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.err, QString());
        QVERIFY2(result.out.startsWith("Uso: leitor-ensaios [COMANDO] [OPÇÕES DO COMANDO]\n"),
                 qPrintable(result.out));
        // Each entry is searched for on its own, so the order and layout of the help may change
        // freely, but a renamed option or value name must be changed here too.
        for (const char* listed : {"--setup",
                                   "--create-database ARQUIVO",
                                   "--set-clearing-password SENHA",
                                   "--import ARQUIVO",
                                   "--sync",
                                   "--codigo N",
                                   "--cnpj CNPJ",
                                   "--senha SENHA",
                                   "--senha-arquivo ARQUIVO",
                                   "--set-server HOST[:PORTA]",
                                   "--server-user NOME",
                                   "--set-database HOST[/PORTA]:CAMINHO",
                                   "--db-user NOME",
                                   "--db-password-file ARQUIVO",
                                   "--xlsx TIPO",
                                   "--lista NOME",
                                   "--pdf TIPO",
                                   "--serie SÉRIE",
                                   "--relatorio NÚMERO",
                                   "--cliente CÓDIGO",
                                   "--de aaaa-mm-dd",
                                   "--ate aaaa-mm-dd",
                                   "--saida ARQUIVO",
                                   "--dga ARQUIVO.csv",
                                   "-h, --help",
                                   "-v, --version",
                                   "mostra esta ajuda",
                                   "mostra a versão do programa",
                                   "código de saída 2"}) {
            QVERIFY2(result.out.contains(QString::fromUtf8(listed)), listed);
        }
        // Fragments of the help text that Qt's own parser produces in English. Finding one means a
        // built-in text was not replaced.
        for (const char* english : {"Usage", "Options:", "Displays", "help on commandline"}) {
            QVERIFY2(!result.out.contains(QLatin1String(english)), english);
        }
        // Qt's window options are accepted but not listed one by one.
        QVERIFY(!result.out.contains("-platformtheme"));
        // Asking for help must not create the data folder, even though the program has never been
        // set up here.
        QVERIFY(!QDir(m_bare.filePath("Data")).exists());
    }

    void version_data() {
        QTest::addColumn<QString>("option");
        QTest::newRow("long") << "--version";
        QTest::newRow("short") << "-v";
    }
    void version() {
        QFETCH(QString, option);
        const Result result = run(m_bare, {option});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, QStringLiteral("leitor-ensaios %1.%2.%3.%4\n")
                                 .arg(QN_VERSION_MAJOR)
                                 .arg(QN_VERSION_MINOR)
                                 .arg(QN_VERSION_PATCH)
                                 .arg(QN_VERSION_TWEAK));
    }

    // A wrong line says why on standard error, points at the help and ends with 2 before the
    // program directory is touched.
    void wrongLineEndsWithTwo_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown option") << QStringList{"--foo"} << "Opção desconhecida: --foo";
        QTest::newRow("unknown short option") << QStringList{"-x"} << "Opção desconhecida: -x";
        QTest::newRow("unknown beside a command")
            << QStringList{"--setup", "--foo"} << "Opção desconhecida: --foo";
        QTest::newRow("two unknown")
            << QStringList{"--foo", "--bar"} << "Opções desconhecidas: --foo, --bar";
        QTest::newRow("two commands") << QStringList{"--import", "a.sql", "--sync"}
                                      << "Só um comando por vez: --import, --sync.";
        QTest::newRow("command repeated") << QStringList{"--import", "a.sql", "--import", "b.sql"}
                                          << "A opção --import foi dada mais de uma vez.";
        QTest::newRow("missing file")
            << QStringList{"--import"} << "Falta o valor da opção --import (--import ARQUIVO).";
        // --codigo is the last word, so no value can follow it. The value 1 before it belongs to
        // --cnpj.
        QTest::newRow("missing value of a command's option")
            << QStringList{"--sync", "--cnpj", "1", "--codigo"}
            << "Falta o valor da opção --codigo (--codigo N).";
        QTest::newRow("value for a switch")
            << QStringList{"--setup=sim"} << "A opção --setup não recebe valor.";
        QTest::newRow("option without its command")
            << QStringList{"--codigo", "101"} << "A opção --codigo só vale com --sync.";
        QTest::newRow("option of another command")
            << QStringList{"--xlsx", "equipamentos", "--serie", "S1"}
            << "A opção --serie só vale com --pdf.";
        QTest::newRow("option of two other commands")
            << QStringList{"--import", "a.sql", "--cliente", "7"}
            << "A opção --cliente só vale com --xlsx ou com --pdf ou com --frota.";
        // The two words are Qt's own option and its value. --setup opens no window, so the option
        // is refused instead of being silently ignored.
        QTest::newRow("window option with a command without windows")
            << QStringList{"--setup", "-platform", "offscreen"}
            << "A opção -platform só vale sem comando (na janela do programa) ou com --pdf.";
        QTest::newRow("argument no command takes")
            << QStringList{"arquivo.sql"} << "Argumento inesperado: arquivo.sql";
        QTest::newRow("argument after a switch")
            << QStringList{"--setup", "agora"} << "Argumento inesperado: agora";
    }
    void wrongLineEndsWithTwo() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const Result result = run(m_bare, arguments);
        QCOMPARE(result.exitCode, ProgramOptions::UsageError);
        QCOMPARE(result.out, QString());
        // Compares all of standard error, so a second message or a toolkit warning would fail the
        // row as well.
        QCOMPARE(result.err, message + "\nUse --help para ver as opções.\n");
        // m_bare is shared by every row, so a folder created by an earlier line would show up here
        // too.
        QVERIFY(!QDir(m_bare.filePath("Data")).exists());
        QVERIFY(!QDir(m_bare.filePath("System")).exists());
    }

    // Which command a valid line runs.
    void commandOfLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("command");
        // An empty command name stands for the window program, which is why Qt's options alone
        // also give an empty name.
        QTest::newRow("window program") << QStringList{} << "";
        QTest::newRow("window with Qt's options")
            << QStringList{"-platform", "offscreen", "-style=Fusion", "-reverse"} << "";
        QTest::newRow("Qt's option written with two dashes")
            << QStringList{"--platform", "offscreen"} << "";
        QTest::newRow("report with Qt's option")
            << QStringList{"--pdf",   "equipamentos", "--cliente", "7",
                           "--saida", "x.pdf",        "-platform", "offscreen"}
            << "pdf";
        // Mixes --option=value with a value in the next word, and both must work on one line.
        QTest::newRow("values after =")
            << QStringList{"--xlsx=equipamentos", "--cliente=7", "--saida", "x.xlsx"} << "xlsx";
        QTest::newRow("sync with its options")
            << QStringList{"--sync", "--codigo", "101", "--cnpj", "1", "--senha-arquivo", "s"}
            << "sync";
        // The word after --import is its value whatever it looks like. --sync is therefore a file
        // name here and not a second command, which would be an error.
        QTest::newRow("a file named like an option")
            << QStringList{"--import", "--sync"} << "import";
        // Help and version replace the command already on the line, wherever they stand.
        QTest::newRow("help wins over a command") << QStringList{"--import", "a", "-h"} << "help";
        QTest::newRow("version") << QStringList{"--dga", "a.csv", "--version"} << "version";
    }
    void commandOfLine() {
        QFETCH(QStringList, arguments);
        ProgramOptions options;
        // Parse expects the program's name as the first entry, as in
        // QCoreApplication::arguments(), so it is put in front of the row's words.
        QVERIFY2(options.Parse(QStringList{"leitor-ensaios"} + arguments),
                 qPrintable(options.ErrorText()));
        QTEST(options.Command(), "command");
    }

    // A command reads its value from the shared parser: the gas reading needs no program
    // directory at all.
    void dgaReadsItsFile() {
        QTemporaryDir dir;
        const QString file = dir.filePath("gases.csv");
        QFile csv(file);
        QVERIFY(csv.open(QIODevice::WriteOnly));
        // The header comes from the command's own constant, while the data row is fixed. A change
        // in the input columns needs a matching change in this row.
        csv.write((DgaCsvCommand::InputHeader +
                   "\nTR-1,2024-03-01,2010,60.0,10,10,10,0,100,1000,1000,50000\n")
                      .toUtf8());
        // Closing flushes the buffered text to disk, so the other process finds the complete file.
        csv.close();
        const Result result = run(m_bare, {"--dga", file});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.err, QString());
        const QStringList lines = result.out.split('\n', Qt::SkipEmptyParts);
        // One header and one result for the single sample. Skipping empty parts drops the piece
        // after the final newline, which would otherwise count as a third line.
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.first(), DgaCsvCommand::OutputHeader);
        QVERIFY(lines.last().startsWith("TR-1,2024-03-01,"));
    }

    // The import's file given as --import=FILE.
    void importWithValueAfterEquals() {
        // Needs the database created by initTestCase, so it runs in m_ready.
        const Result result =
            run(m_ready, {"--import=" QN_SOURCE_DIR "/tools/sample-data/amostras-exemplo.sql"});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        QVERIFY2(result.out.contains("Processamento concluído."), qPrintable(result.out));
    }

    // A run from cron prints only the program's own lines: no toolkit warning about the
    // missing runtime directory.
    void commandsPrintNoToolkitWarning_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("setup") << QStringList{"--setup"};
        QTest::newRow("import") << QStringList{
            "--import", QN_SOURCE_DIR "/tools/sample-data/amostras-exemplo.sql"};
        QTest::newRow("fleet, with the window toolkit") << QStringList{"--frota"};
    }

    void commandsPrintNoToolkitWarning() {
        QFETCH(QStringList, arguments);
        const Result result = run(m_ready, arguments);
        // Any regular exit code is accepted, since only the printed text matters here. A timeout
        // or a crash gives a negative number and fails.
        QVERIFY(result.exitCode >= 0);
        QVERIFY2(!result.err.contains("XDG_RUNTIME_DIR") && !result.err.contains("QStandardPaths"),
                 qPrintable(result.err));
        QVERIFY2(!result.out.contains("XDG_RUNTIME_DIR"), qPrintable(result.out));
    }

    // Qt's own window options reach the window program, which starts and stays open.
    void windowProgramTakesQtOptions() {
        QProcess process;
        QProcessEnvironment environment = environmentFor(m_ready);
        // Without this variable the platform has to come from the -platform argument, so the test
        // can't pass on the environment's account.
        environment.remove("QT_QPA_PLATFORM");
        process.setProcessEnvironment(environment);
        process.start(programIn(m_ready), {"-platform", "offscreen", "-style", "Fusion"});
        QVERIFY(process.waitForStarted());
        // The check is inverted: finishing within three seconds is the failure, and the error
        // output then says why the program closed.
        QVERIFY2(!process.waitForFinished(3000), process.readAllStandardError().constData());
        ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished();
            QFAIL("still running five seconds after SIGTERM");
        }
        // 143 is 128 plus 15, the number of SIGTERM, as shells report it. The program must catch
        // the signal and exit with this code itself, because a process killed outright would
        // report the bare signal number.
        QCOMPARE(process.exitCode(), 143);
    }
};

// Runs on a QCoreApplication, so the test itself needs no display. Only the programs it starts use
// windows.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
