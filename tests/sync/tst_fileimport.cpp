/*
 * Runs whole imports of small generated files on a real database and compares the log, the
 * counters, the signals, the staged rows and the result tables with expected values. A typical
 * test writes its bytes with writeFile, passes the path to runImport or ImportCommand::Run, and
 * then queries through the global services object. The import empties its staging tables when it
 * ends, so runImport copies what they hold at the first StepChanged signal, and checks on staged
 * data read that copy. Program directory and file directory are rebuilt around each test and data
 * row, which lets tests expect absolute row counts. Tests that need stored results run a first
 * import before the one under test.
 */
#include "app/AppServices.h"
#include "app/ProgramConnections.h"
#include "platform/AppError.h"
#include "platform/DatabaseConnection.h"
#include "platform/EngineMessage.h"
#include "platform/Field.h"
#include "platform/Query.h"
#include "support/TestSupport.h"
#include "sync/FileImport.h"
#include "sync/ImportCommand.h"
#include "sync/ImportStatement.h"

#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

#include <cerrno>
#include <memory>

// The import of a laboratory file on a real database file: line splitting, the bytes of the
// file, rejected lines, bad input, the processing after the lines, and the headless command.
class TestFileImport : public QObject {
    Q_OBJECT

private:
    // Replaced in init and dropped in cleanup, so what one data row stores is gone before the next
    // one starts.
    std::unique_ptr<QnTest::ProgramDir> m_dir;
    // Holds the files that writeFile makes. QTemporaryDir deletes the directory with its content
    // when it is destroyed, so a path from writeFile is good only within the test that asked for
    // it.
    std::unique_ptr<QTemporaryDir> m_files;

    // Gives the first column of the first row. No row gives an invalid QVariant, which reads as an
    // empty text, 0 or 0.0, so a missing row and a stored zero look the same to the caller.
    static QVariant scalar(const QString& sql) {
        auto query = services->RunSql(0, sql, false);
        return query->IsEmpty() ? QVariant() : query->Fields().at(0)->Value();
    }

    // A select count(*) has one row even on an empty table, so there 0 means that no row matched.
    static int count(const QString& sql) { return scalar(sql).toInt(); }

    // What the staging tables held when the processing began (an import empties them when it
    // ends), by the statements of kStagedViews.
    QHash<QString, QVariant> m_staged;

    // The inner select fixes the order by idcodigo and list joins the names with a bar: codes 2
    // "B" and 1 "A" give "A|B" whatever the order of insertion. On an empty table list gives null,
    // which reads as the empty text that the empty file row expects.
    static const inline QString kTechnicianNames = QStringLiteral(
        "select list(nome, '|') from (select nome from tbfuncionarios order by idcodigo)");
    // Code 99 is the marker that many tests put on the line after a bad one: finding its name
    // shows that the import went on past the refusal.
    static const inline QString kTechnician99 =
        QStringLiteral("select nome from tbfuncionarios where idcodigo = 99");
    static const inline QString kStagedSamples =
        QStringLiteral("select count(*) from tb_entrada_amostra");
    static const inline QString kStagedChromatography =
        QStringLiteral("select count(*) from tb_cromatografia");

    // Only the four statements that runImport takes are keys. Another statement, or an import that
    // signalled no step, gives an invalid QVariant, so a new staged check also needs its statement
    // in the list of runImport.
    QVariant staged(const QString& sql) const { return m_staged.value(sql); }

    QString technicianNames() const { return staged(kTechnicianNames).toString(); }

    // Writes the bytes unchanged, in binary mode, so the breaks and encodings of a test reach the
    // import as given. The static counter gives each call its own name (import-1.sql,
    // import-2.sql), which lets one test hold several files. The QFile closes when the function
    // returns, so the content is complete before the import opens it.
    QString writeFile(const QByteArray& bytes) {
        static int serial = 0;
        const QString name = m_files->filePath(QString("import-%1.sql").arg(++serial));
        QFile file(name);
        // A short write counts as a failure too. qFatal ends the program here because QVERIFY
        // returns without a value and cannot be used in a function that returns a string.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            qFatal("cannot write the test file");
        }
        return name;
    }

    // The name goes in as it is: a quote inside it must come doubled, as in O''Brien, and its
    // bytes decide the encoding of the line. No line break is added, so a test can choose the
    // break or end the file without one.
    static QByteArray technician(int code, const QByteArray& name) {
        return "insert into tbfuncionarios (idcodigo, nome, crq) values (" +
               QByteArray::number(code) + ", '" + name + "', null);";
    }

    // The lines of one staged sample with one report of each kind, in the laboratory's form.
    static QByteArray sampleLines(int number, const QByteArray& year = "1998",
                                  const QByteArray& metano = "12.5") {
        // The number appears in the sample, its equipment and its report: sampleLines(1) gives
        // sample 1, equipment TR-1 and report CR-1. The year is put between quotes, while metano
        // goes in bare, so a caller can pass null, 1E-6 or a text with its own quotes. Accented
        // letters are single Latin bytes, so the lines are not valid UTF-8 until a test converts
        // them.
        const QByteArray n = QByteArray::number(number);
        return "Insert into tb_entrada_amostra (numeroid, data, fluido, ensaio, numeroserie, "
               "equipamento, fabricante, local, potencia, tensao, amostragem, volume, unidpot, "
               "tag, temp_amb, temp_oleo, temp_oleo_amostra, umidade_rel_ar, categoria, ano, "
               "observacoesrelatorio, clienteid) values (" +
               n + ", '2026-11-02', '\xd3leo Mineral', 'Cromatografia', 'TR-" + n +
               "', 'Transformador', 'WEG', 'SE S\xe3o Jo\xe3o', '500', 13.8, '2026-10-30', "
               "1200, 'kVA', null, 25, 40, 38, 60, 'A', '" +
               year + "', null, '7');\r\n" +
               "Insert into tb_cromatografia (amostra, dt_ensaio, relatorio, dt_relatorio, "
               "hidrogenio, oxigenio, nitrogenio, metano, monoxido, dioxido, etileno, etano, "
               "acetileno, diagnostico, recomendacao, criticidade, ideng) values (" +
               n + ", '2026-11-03', 'CR-" + n + "', '2026-11-04', 10, 2000, 50000, " + metano +
               ", 300, 1500, 2, 3, 0, 'Condi\xe7\xe3o normal', 'Manter', '1', '');\r\n";
    }

    static QByteArray clearStaging() {
        return "Delete from tb_entrada_amostra;\r\nDelete from tb_cromatografia;\r\n";
    }

    // Keeps two ways of failing apart: opened is what Execute returned, failure the message of an
    // AppError it threw. After a throw opened stays false, so a test that expects a file to be
    // turned down checks that failure is empty as well.
    struct Outcome {
        bool opened = false;
        QString failure;
    };

    // Runs one import and fills m_staged on the way. The copy of the previous run is cleared
    // first, so staged() speaks of the latest run only. An AppError becomes text in the outcome,
    // which lets a test print it instead of ending on an exception.
    Outcome runImport(FileImport& import, const QString& fileName) {
        m_staged.clear();
        // The lambda runs inside the emit of the signal, when the lines have been executed and the
        // staging tables are not yet emptied. Reading them after Execute returns would find them
        // empty.
        const auto snapshot = connect(&import, &FileImport::StepChanged, this, [this] {
            // Only the first step is copied. The four entries are inserted even when a value is
            // null, so the hash is no longer empty at the second step, and later steps cannot
            // overwrite the copy with tables already being processed.
            if (m_staged.isEmpty()) {
                for (const QString& sql :
                     {kTechnicianNames, kTechnician99, kStagedSamples, kStagedChromatography}) {
                    m_staged.insert(sql, scalar(sql));
                }
            }
        });
        Outcome outcome;
        try {
            outcome.opened = import.Execute(fileName);
        } catch (const AppError& error) {
            outcome.failure = error.Message();
        }
        // Reached after a caught AppError as well, so the import object, which belongs to the
        // caller, does not keep a connection that would overwrite m_staged later.
        disconnect(snapshot);
        return outcome;
    }

private slots:
    // Qt Test calls this once, before the first init, so the engine is ready when the first
    // database is created.
    void initTestCase() { QnTest::InitEngine(); }

    // Qt Test calls this before each test function and again before each data row. Queries such as
    // "select aan_metano from aan" without a condition rely on it, since they expect no rows but
    // those of the running test.
    void init() {
        m_dir = std::make_unique<QnTest::ProgramDir>();
        // When this fails, QVERIFY leaves init before m_files is made, and Qt Test then skips the
        // test function, so no test body runs with a null m_files.
        QVERIFY(m_dir->createDataModule());
        m_files = std::make_unique<QTemporaryDir>();
    }

    // Qt Test calls this after a failed test too, so the rows that follow do not inherit its
    // database.
    void cleanup() {
        m_dir.reset();
        m_files.reset();
    }

    // The expected count is the number of breaks plus a last line that has none: "A\n\n   \nB" has
    // three breaks and gives 4. In the split row the first line is padded with blanks to 256 *
    // 1024 - 1 = 262143 bytes, which makes the carriage return byte 262144 and the line feed the
    // first byte after it. Counting that pair as two breaks would give 3 lines instead of 2.
    void lineBreaks_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("stored");
        const QByteArray a = technician(1, "A");
        const QByteArray b = technician(2, "B");
        const QByteArray c = technician(3, "C");
        QTest::newRow("line feeds") << a + "\n" + b << 2 << "A|B";
        QTest::newRow("CRLF with a final break") << a + "\r\n" + b + "\r\n" << 2 << "A|B";
        QTest::newRow("carriage returns") << a + "\r" + b + "\r" << 2 << "A|B";
        QTest::newRow("mixed breaks") << a + "\r" + b + "\n" + c + "\r\n" << 3 << "A|B|C";
        QTest::newRow("final break makes no line") << a + "\n" << 1 << "A";
        QTest::newRow("empty file") << QByteArray() << 0 << "";
        QTest::newRow("blank lines pass silently") << a + "\n\n   \n" + b << 4 << "A|B";
        QTest::newRow("line feed then carriage return are two breaks")
            << a + "\n\r" + b << 3 << "A|B";
        // The carriage return is the last byte of the first read, its line feed the first of
        // the next one.
        QTest::newRow("CRLF split between reads")
            << a + QByteArray(256 * 1024 - a.size() - 1, ' ') + "\r\n" + b << 2 << "A|B";
    }

    // Blank lines count as lines and as processed ones but leave no log entry, so both counters
    // are compared with the same number and the log must be empty. The one arg call fills both %1
    // places of the summary.
    void lineBreaks() {
        QFETCH(QByteArray, content);
        QFETCH(int, lines);
        QFETCH(QString, stored);
        FileImport import;
        const Outcome outcome = runImport(import, writeFile(content));
        QVERIFY2(outcome.failure.isEmpty(), qPrintable(outcome.failure));
        QVERIFY(outcome.opened);
        QCOMPARE(import.LineCount(), lines);
        QCOMPARE(import.ProcessedCount(), lines);
        QCOMPARE(import.Log(), QStringList());
        QCOMPARE(technicianNames(), stored);
        QCOMPARE(
            import.SummaryText(),
            QString("Processamento concluído.\r\nTotal de linhas: %1.\r\nLinhas processadas: %1")
                .arg(lines));
    }

    // Each byte of the file stands for its character in the Windows Latin code page, which is the
    // local database's character set.
    void bytesArePassedOnAsTheirCharacters() {
        // Bytes 0x80 to 0x9F are where Windows-1252 differs from ISO Latin-1, which has control
        // codes there: 0x93 and 0x94 are the curly quotes, 0x96 the dash and 0x80 the euro sign. A
        // plain Latin-1 reading would lose them. The line is not valid UTF-8 either, since 0xE9 is
        // followed by a blank.
        FileImport import;
        runImport(import,
                  writeFile(technician(1,
                                       "Jos\xe9 Concei\xe7\xe3o \x93\xc1gua\x94 \x96 10\x80 "
                                       "\xba\xaa")));
        QCOMPARE(import.Log(), QStringList());
        QCOMPARE(technicianNames(), QString("José Conceição “Água” – 10€ ºª"));
    }

    // Many database layers read :name and ? as parameter markers, which would damage these texts
    // or make the statement wait for values. The trailing blank of "Qual? " is expected back, so
    // trimming a line must stop at the statement's end and not touch its texts.
    void statementsRunAsWritten_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("stored");
        QTest::newRow("colons in a text value")
            << technician(1, "Obs: a :b ::c :1") << "Obs: a :b ::c :1";
        QTest::newRow("question mark in a text value") << technician(1, "Qual? ") << "Qual? ";
        QTest::newRow("without a semicolon")
            << QByteArray("insert into tbfuncionarios (idcodigo, nome) values (1, 'Sem')") << "Sem";
        QTest::newRow("semicolon and blanks")
            << QByteArray("insert into tbfuncionarios (idcodigo, nome) values (1, 'Com') ;  ")
            << "Com";
        QTest::newRow("lower case and leading blanks")
            << QByteArray("   insert into TBFUNCIONARIOS (IDCODIGO, NOME) values (1, 'x');") << "x";
    }

    void statementsRunAsWritten() {
        QFETCH(QByteArray, line);
        QFETCH(QString, stored);
        FileImport import;
        runImport(import, writeFile(line + "\r\n"));
        QCOMPARE(import.Log(), QStringList());
        QCOMPARE(technicianNames(), stored);
    }

    void rejectedLinesAreLoggedAndTheImportGoesOn() {
        const QByteArray content = technician(1, "A") + "\n" + "isto não é SQL\n" +
                                   technician(2, "B") + "\n" +
                                   "insert into tbfuncionarios (idcodigo, nome) values (3, '" +
                                   QByteArray(101, 'x') + "');\n" + technician(4, "D") + "\n";
        FileImport import;
        // A QSignalSpy records only what is emitted after it is made, so the spies are attached
        // before the run; otherwise the opening progress signal of 0 of 5 would be missing.
        QSignalSpy progress(&import, &FileImport::ProgressChanged);
        QSignalSpy logged(&import, &FileImport::LogEntryAdded);
        QSignalSpy steps(&import, &FileImport::StepChanged);
        const Outcome outcome = runImport(import, writeFile(content));
        QVERIFY(outcome.failure.isEmpty());
        QCOMPARE(import.LineCount(), 5);
        // Processed means tried: the two rejected lines are counted along with the three accepted
        // ones.
        QCOMPARE(import.ProcessedCount(), 5);
        QCOMPARE(import.Log().size(), 2);
        QCOMPARE(import.Log().at(0),
                 QString("ERRO: linha 2: comando não permitido num arquivo de importação: isto "
                         "não é SQL"));
        // The engine's refusal told in Portuguese: what failed, on which line.
        QCOMPARE(import.Log().at(1),
                 QString("ERRO: linha 4: um texto de 101 caracteres não cabe na sua coluna, que "
                         "aceita 100."));
        QCOMPARE(logged.size(), 2);
        QCOMPARE(logged.at(0).at(0).toString(), import.Log().at(0));
        QCOMPARE(technicianNames(), QString("A|B|D"));
        // Progress: 0 of 5, one step per line, back to 0.
        QCOMPARE(progress.size(), 7);
        QCOMPARE(progress.first(), (QList<QVariant>{0, 5}));
        // Index 0 is the opening signal, so index n carries n finished lines, up to index 5 for
        // the whole file. Index 6 is the return to 0.
        QCOMPARE(progress.at(3), (QList<QVariant>{3, 5}));
        QCOMPARE(progress.at(5), (QList<QVariant>{5, 5}));
        QCOMPARE(progress.last(), (QList<QVariant>{0, 5}));
        // The processing ran after the lines.
        QVERIFY(!steps.isEmpty());
        QCOMPARE(steps.first().at(0).toString(), QString("Abrindo arquivos locais"));
    }

    // Three lines with three kinds of break, none of them a command. The StepChanged check at the
    // end shows that the processing runs even when no line was accepted.
    void everyLineFails() {
        FileImport import;
        QSignalSpy steps(&import, &FileImport::StepChanged);
        runImport(import, writeFile("um\ndois\r\ntrês\r"));
        QCOMPARE(import.LineCount(), 3);
        QCOMPARE(import.ProcessedCount(), 3);
        QCOMPARE(import.Log().size(), 3);
        for (const QString& entry : import.Log()) {
            QVERIFY(entry.startsWith("ERRO: "));
        }
        QVERIFY(!steps.isEmpty());
    }

    void fileThatCannotBeOpened_data() {
        // Qt Test calls the data functions before init, when m_files does not exist, so a row
        // cannot hold the full path. It leaves %1 in the message, and the test fills it in.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << "nao-existe.sql" << QByteArray()
                                 << "Arquivo não encontrado: %1";
        // An empty name makes filePath return the temporary directory itself, which exists but is
        // no file.
        QTest::newRow("a directory") << "" << QByteArray() << "%1 é uma pasta, não um arquivo.";
        // The length of 8 is given because the zero bytes would otherwise end the array: two for
        // the mark and six for three characters. The literal is split after \xfe because the d
        // that follows is a hexadecimal digit and would be taken into the escape.
        QTest::newRow("UTF-16 with a byte-order mark")
            << "utf16.sql"
            << QByteArray(
                   "\xff\xfe"
                   "d\0e\0l\0",
                   8)
            << "O arquivo %1 está em UTF-16. Salve-o como texto em Latin-1 ou UTF-8 e importe-o "
               "de novo.";
        // The row holds plain ASCII. The test finds "sem-marca" in the name and adds the zero
        // bytes while writing, so renaming the file here would turn this into an ordinary
        // importable one.
        QTest::newRow("UTF-16 without a mark")
            << "utf16-sem-marca.sql" << QByteArray("Delete from tbclientes;")
            << "O arquivo %1 está em UTF-16. Salve-o como texto em Latin-1 ou UTF-8 e importe-o "
               "de novo.";
    }

    // A file that cannot be opened is no exception: Execute returns false, OpenFailureText holds
    // the reason, and neither the counters nor the processing start. The empty failure text tells
    // this apart from an AppError.
    void fileThatCannotBeOpened() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        const QString fileName = m_files->filePath(name);
        // No content means that no file is written, which is what the missing name and the
        // directory need.
        if (!content.isEmpty()) {
            // Declared inside this block so that it is closed, with its bytes written out, before
            // the import opens the same path.
            QFile file(fileName);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // UTF-16 little-endian without a mark: every second byte zero.
            if (name.contains("sem-marca")) {
                for (const char c : content) {
                    file.write(QByteArray(1, c) + QByteArray(1, '\0'));
                }
            } else {
                file.write(content);
            }
        }
        FileImport import;
        QSignalSpy steps(&import, &FileImport::StepChanged);
        const Outcome outcome = runImport(import, fileName);
        QVERIFY(!outcome.opened);
        QVERIFY(outcome.failure.isEmpty());
        QCOMPARE(import.OpenFailureText(),
                 "Não foi possível importar arquivo. " + message.arg(fileName));
        QCOMPARE(import.LineCount(), 0);
        QCOMPARE(import.ProcessedCount(), 0);
        QVERIFY(steps.isEmpty());
        QCOMPARE(import.SummaryText(),
                 QString("Processamento não concluído.\r\nTotal de linhas: 0.\r\nLinhas "
                         "processadas: 0"));
    }

    // Bad input: every bad line is logged, nothing crashes, and neither the lines around it
    // nor what was stored before are lost.
    void badInput_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("rejected");
        // Explicit lengths keep the zero bytes, which would end a plain literal: 16 bytes in the
        // first line and 7 in the second. Each line is refused once, whatever its bytes.
        QTest::newRow("binary garbage")
            << QByteArray("\x00\x01\x02\xff\xfe\x80\x81garbage\x1b\x00", 16) + "\n" +
                   QByteArray("\x8d\x8f\x90\x9d\x00\x00\x00", 7) + "\n"
            << 2;
        // The text alone has 6 * 1024 * 1024 = 6291456 characters. The line must cost one refusal,
        // and the short line after it must still be found and executed.
        QTest::newRow("line of several megabytes")
            << "insert into tbfuncionarios (idcodigo, nome) values (5, '" +
                   QByteArray(6 * 1024 * 1024, 'x') + "');\n"
            << 1;
        // Windows-1252 assigns no character to byte 0x81, so this text has no value that the
        // database could store.
        QTest::newRow("undefined byte of the code page")
            << QByteArray("insert into tbfuncionarios (idcodigo, nome) values (5, 'a\x81');\n")
            << 1;
        QTest::newRow("not SQL") << QByteArray("Relatório de ensaios\nFim.\n") << 2;
        QTest::newRow("result table touched directly")
            << QByteArray(
                   "insert into aac (aac_amostra, aaa_serie, aac_tipo) values (1, 'X', "
                   "1);\ninsert into aan (aac_amostra, aan_relatorio) values (1, 'Z');\n")
            << 2;
        QTest::newRow("transaction commands")
            << QByteArray("rollback;\nset transaction;\nsavepoint s1;\nrelease savepoint s1;\n")
            << 4;
        // The insert before the commit is accepted, so only one of the two lines counts as
        // rejected.
        QTest::newRow("commit line") << technician(5, "E") + "\ncommit;\n" << 1;
        // The create is refused, so the insert finds no such table to fill and is refused in its
        // turn: two entries for two lines.
        QTest::newRow("definition used by a later line")
            << QByteArray("create table zz_extra (a integer);\ninsert into zz_extra values (1);\n")
            << 2;
    }

    // A first import stores sample 1, then the bad content runs with a good line for code 99
    // behind it. The test passes when there are as many log entries as expected, the good line was
    // staged, and sample 1 still has its series and its one report. Every content must end in a
    // line break, because the good line is appended directly to it.
    void badInput() {
        QFETCH(QByteArray, content);
        QFETCH(int, rejected);
        // A sample stored before the bad file.
        FileImport first;
        runImport(first, writeFile(clearStaging() + sampleLines(1)));
        QCOMPARE(first.Log(), QStringList());
        QCOMPARE(count("select count(*) from aan where aac_amostra = 1"), 1);

        FileImport import;
        const Outcome outcome =
            runImport(import, writeFile(content + technician(99, "Depois") + "\n"));
        QVERIFY2(outcome.failure.isEmpty(), qPrintable(outcome.failure));
        QCOMPARE(import.Log().size(), rejected);
        QCOMPARE(import.ProcessedCount(), import.LineCount());
        QCOMPARE(staged(kTechnician99).toString(), QString("Depois"));
        QCOMPARE(scalar("select aaa_serie from aac where aac_amostra = 1").toString(),
                 QString("TR-1"));
        QCOMPARE(count("select count(*) from aan where aac_amostra = 1"), 1);
    }

    // A file can only fill the staging tables: any other command is refused and logged, and
    // the stored results, the schema and later imports stay as they were.
    void hostileLinesChangeNothing_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("delete every sample") << QByteArray("delete from aac;");
        QTest::newRow("update every report") << QByteArray("update aan set aan_metano = 0;");
        QTest::newRow("drop a table") << QByteArray("drop table aan;");
        QTest::newRow("recreate a table") << QByteArray("recreate table aas (x int);");
        QTest::newRow("drop a column") << QByteArray("alter table aac drop aac_obs;");
        QTest::newRow("trigger") << QByteArray(
            "create trigger t_limpa for aan after insert as begin delete from aao; end");
        QTest::newRow("grant") << QByteArray("grant all on aac to public;");
        QTest::newRow("procedure") << QByteArray("create procedure p as begin end");
        QTest::newRow("difference file")
            << QByteArray("alter database add difference file '/tmp/qn-elsewhere.delta';");
        QTest::newRow("backup mode") << QByteArray("alter database begin backup;");
        QTest::newRow("schema version")
            << QByteArray("alter sequence qn_schema_version restart with 999;");
        QTest::newRow("commit behind a comment") << QByteArray("/* x */ commit;");
        // The zero byte is appended as a character because a literal would end there. Code that
        // stops at a zero byte would see only "delete from tb_entrada_amostra where numeroid =
        // 24001", an accepted form, and so would judge a different statement from the one in the
        // file.
        QTest::newRow("NUL byte inside a statement")
            << QByteArray("delete from tb_entrada_amostra where numeroid = 24001")
                   .append('\0')
                   .append(" or 1=1;");
        QTest::newRow("NUL byte cutting a delete of results")
            << QByteArray("delete from aac where aac_amostra = 24001")
                   .append('\0')
                   .append("or 1=1");
        // A sequence moved by gen_id stays moved even when its transaction is rolled back, so
        // undoing the line afterwards would not help; it has to be refused before it runs.
        QTest::newRow("function call in a condition")
            << QByteArray("delete from tb_cromatografia where gen_id(qn_schema_version, 997) = 0;");
        QTest::newRow("select in a condition") << QByteArray(
            "delete from tb_entrada_amostra where numeroid = 1 or (select count(*) "
            "from aac) > 0;");
        QTest::newRow("select as a value") << QByteArray(
            "insert into tb_cromatografia (amostra) values ((select count(*) from "
            "aac));");
        QTest::newRow("second statement on the line") << QByteArray(
            "insert into tbfuncionarios (idcodigo, nome) values (7, 'x'); delete "
            "from aac;");
        // The table is a staging one on both sides, so this is refused for its form: an insert
        // takes literal values, not a select.
        QTest::newRow("insert from a select")
            << QByteArray("insert into tb_cromatografia select * from tb_cromatografia;");
        QTest::newRow("execute block") << QByteArray("execute block as begin delete from aac; end");
        // The statement before the comment would be accepted alone. The refusal shows that nothing
        // but blanks may follow the semicolon.
        QTest::newRow("comment after a staging line")
            << QByteArray("delete from tbfuncionarios; -- x");
        // Firebird turns unquoted names into upper case, so "AAC" in quotes is the same table as
        // aac. A check that compares only unquoted names would miss it.
        QTest::newRow("quoted table name") << QByteArray("delete from \"AAC\";");
    }

    // Takes a fingerprint of rows and schema after a first import, runs the row's line followed by
    // a good one, and compares both fingerprints. The first import is needed so that there are
    // results that a delete or an update could change.
    void hostileLinesChangeNothing() {
        QFETCH(QByteArray, line);
        // Joins the row counts and the sum of aan_metano into one text, so one comparison covers
        // them all. The sum catches an update that leaves the counts alone, such as setting the
        // gas to 0. The || operator gives null when one part is null, and a sum over no rows is
        // null, so aan must hold a row for this text to say anything.
        const auto storedRows = [] {
            return scalar(
                       "select (select count(*) from aac) || ':' || (select count(*) from "
                       "aan) || ':' || (select sum(aan_metano) from aan) || ':' || (select "
                       "count(*) from aao) || ':' || (select count(*) from aaa) from "
                       "rdb$database")
                .toString();
        };
        // Counts tables, columns, user triggers, procedures, privileges and database files, and
        // adds the backup state and the sequence value. coalesce counts triggers whose system flag
        // is null as user ones. gen_id with a step of 0 reads the sequence without moving it, so
        // taking the fingerprint twice does not change it.
        const auto schema = [] {
            return scalar(
                       "select (select count(*) from rdb$relations) || ':' || (select "
                       "count(*) from rdb$relation_fields) || ':' || (select count(*) from "
                       "rdb$triggers where coalesce(rdb$system_flag, 0) = 0) || ':' || (select "
                       "count(*) from rdb$procedures) || ':' || (select count(*) from "
                       "rdb$user_privileges) || ':' || (select count(*) from rdb$files) || ':' "
                       "|| (select mon$backup_state from mon$database) || ':' || "
                       "gen_id(qn_schema_version, 0) from rdb$database")
                .toString();
        };
        FileImport first;
        runImport(first, writeFile(clearStaging() + sampleLines(1)));
        const QString rowsBefore = storedRows();
        const QString schemaBefore = schema();

        FileImport import;
        runImport(import, writeFile(line + "\r\n" + technician(99, "Depois") + "\r\n"));
        // One entry for two lines: the good line behind the refused one must not be logged.
        QCOMPARE(import.Log().size(), 1);
        QVERIFY2(import.Log().first().startsWith("ERRO: linha 1: "),
                 qPrintable(import.Log().first()));
        QCOMPARE(staged(kTechnician99).toString(), QString("Depois"));
        QCOMPARE(storedRows(), rowsBefore);
        QCOMPARE(schema(), schemaBefore);

        // A later import works as before.
        FileImport later;
        // Sample 1 is delivered again beside a new sample 2. Two reports in aan show that sample 1
        // was replaced and not added a second time, and aao stays at 0 because sampleLines has no
        // line for it.
        runImport(later, writeFile(clearStaging() + sampleLines(1) + sampleLines(2)));
        QCOMPARE(later.Log(), QStringList());
        QCOMPARE(count("select count(*) from aan"), 2);
        QCOMPARE(count("select count(*) from aao"), 0);
    }

    // The laboratory's own forms run: deletes with or without a condition, inserts of literals.
    void laboratoryFormsRun_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("stored");
        // The test inserts A, B and C as codes 1 to 3, and only C has a crq. Code 1 takes A away,
        // the bracketed pair takes B, whose crq is null, and neither the list nor the range
        // reaches code 3, so C is left.
        QTest::newRow("delete with a condition")
            << QByteArray(
                   "Delete from tbfuncionarios where idcodigo = 1 or (nome like 'B%' and "
                   "crq is null) or idcodigo in (7, 8) or idcodigo between 20 and 30;")
            << "C";
        // Code -4 sorts before 1, which puts D first. Had the sign been lost, code 4 would have
        // put it last.
        QTest::newRow("negative number")
            << QByteArray(
                   "Insert into tbfuncionarios (idcodigo, nome, crq) values (-4, 'D', "
                   "null);")
            << "D|A|B|C";
        // Semicolon, dashes and comment signs between quotes are part of the text: they must
        // neither end the statement nor cause the refusal they bring outside quotes.
        QTest::newRow("words of SQL inside a text")
            << QByteArray(
                   "Insert into tbfuncionarios (idcodigo, nome) values (9, 'drop table "
                   "aan; delete from aac -- /* */');")
            << "A|B|C|drop table aan; delete from aac -- /* */";
    }

    // C gets a crq that is not null, so that the "crq is null" of the first row has something to
    // tell apart from B.
    void laboratoryFormsRun() {
        QFETCH(QByteArray, line);
        QFETCH(QString, stored);
        FileImport import;
        runImport(import, writeFile(technician(1, "A") + "\n" + technician(2, "B") + "\n" +
                                    "insert into tbfuncionarios (idcodigo, nome, crq) values (3, "
                                    "'C', '1.5E3');\n" +
                                    line + "\n"));
        QCOMPARE(import.Log(), QStringList());
        QCOMPARE(technicianNames(), stored);
    }

    // Keywords, names and numbers are ASCII as the laboratory writes them: a look-alike outside
    // quotes refuses the line (which the engine would read otherwise: a dotless i upper-cases to
    // I), while quoted texts keep any character.
    void lookAlikesAreRefused_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("refusal");
        // The bytes D9 A1 are the UTF-8 form of U+0661. The expected text shows that the entry
        // names the character, its code point and the whole line.
        QTest::newRow("Arabic-Indic digit")
            << QByteArray("Delete from tb_cromatografia where amostra = \xd9\xa1;")
            << "caractere \"١\" (U+0661) fora de um texto entre aspas: Delete from "
               "tb_cromatografia where amostra = ١;";
        QTest::newRow("accented letter")
            << QByteArray(
                   "Delete from tb_cromatografia where amostra = \xc3\xa9"
                   "a;")
            << "caractere \"é\" (U+00E9) fora de um texto entre aspas: Delete from "
               "tb_cromatografia where amostra = éa;";
        // The literals are split because the e and the g around the escapes matter to the
        // compiler: an e right after \xb1 would be read as a third hexadecimal digit.
        QTest::newRow("dotless i in names")
            << QByteArray(
                   "Insert into tbcl\xc4\xb1"
                   "entes (cod\xc4\xb1go) values (5);")
            << "caractere \"ı\" (U+0131) fora de um texto entre aspas: Insert into tbclıentes "
               "(codıgo) values (5);";
        QTest::newRow("no-break space")
            << QByteArray(
                   "Delete\xc2\xa0"
                   "from tb_cromatografia;")
            << "caractere \"\u00a0\" (U+00A0) fora de um texto entre aspas: Delete\u00a0from "
               "tb_cromatografia;";
    }

    void lookAlikesAreRefused() {
        QFETCH(QByteArray, line);
        QFETCH(QString, refusal);
        FileImport import;
        // The whole file in UTF-8, as a file with these characters must be.
        const QByteArray sample = QString::fromLatin1(sampleLines(1)).toUtf8();
        runImport(import, writeFile(clearStaging() + sample + line + "\n" +
                                    technician(99,
                                               "Concei\xc3\xa7\xc3\xa3o, \xc3\xa9"
                                               "a") +
                                    "\n"));
        QCOMPARE(import.Log(),
                 QStringList{"ERRO: linha 5: comando não permitido num arquivo de importação: " +
                             refusal});
        QCOMPARE(scalar("select aat_nome from aat where aat_id = 99").toString(),
                 QString("Conceição, éa"));
        QCOMPARE(count("select count(*) from aan where aac_amostra = 1"), 1);
    }

    // A condition is bounded far below what the engine's parser survives (30,000 terms crashed
    // the program, 20,000 ran): up to the bound the line runs on the real engine, beyond it the
    // line is refused and the import goes on.
    void longConditionsStopAtTheBound_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("refusal");
        // Builds comparisons with the numbers 0 to terms - 1: orChain(3) gives "amostra = 0 or
        // amostra = 1 or amostra = 2". The test needs 1 among them and 5000 outside, so the rows
        // at the bound hold while MaxTerms lies between 2 and 5000.
        const auto orChain = [](int terms) {
            QByteArrayList comparisons;
            for (int i = 0; i < terms; ++i) {
                comparisons << "amostra = " + QByteArray::number(i);
            }
            return "Delete from tb_cromatografia where " + comparisons.join(" or ") + ";";
        };
        // The same numbers as one list in brackets. Each value counts as a term, so a single
        // comparison with a long list meets the same bound.
        const auto inList = [](int values) {
            QByteArrayList numbers;
            for (int i = 0; i < values; ++i) {
                numbers << QByteArray::number(i);
            }
            return "Delete from tb_cromatografia where amostra in (" + numbers.join(", ") + ");";
        };
        const int bound = ImportStatement::MaxTerms;
        QTest::newRow("terms at the bound") << orChain(bound) << QString();
        QTest::newRow("in list at the bound") << inList(bound) << QString();
        QTest::newRow("one term more") << orChain(bound + 1) << "condição longa demais";
        QTest::newRow("30,000 terms") << orChain(30000) << "condição longa demais";
        QTest::newRow("in list of 30,000 values") << inList(30000) << "condição longa demais";
        // The text alone has MaxLineLength characters, so the words around it push the line over.
        // With only two terms the condition itself is short, which leaves the length as the one
        // reason for the refusal.
        QTest::newRow("line over the bound")
            << "Delete from tb_cromatografia where amostra = 1 or relatorio = '" +
                   QByteArray(ImportStatement::MaxLineLength, 'x') + "';"
            << "linha longa demais";
    }

    void longConditionsStopAtTheBound() {
        QFETCH(QByteArray, line);
        QFETCH(QString, refusal);
        // Staged reports of samples 1 and 5000: a condition up to the bound takes sample 1's
        // away before the processing; a refused one leaves both.
        FileImport import;
        runImport(import, writeFile(clearStaging() + sampleLines(1) + sampleLines(5000) + line +
                                    "\n" + technician(99, "Depois") + "\n"));
        if (refusal.isEmpty()) {
            QCOMPARE(import.Log(), QStringList());
            // The accepted delete removed the staged report of sample 1 before the processing, so
            // no report of it could be stored.
            QCOMPARE(count("select count(*) from aan where aac_amostra = 1"), 0);
        } else {
            QCOMPARE(import.Log().size(), 1);
            QVERIFY2(import.Log().first().startsWith(
                         "ERRO: linha 7: comando não permitido num arquivo de importação: " +
                         refusal + " ("),
                     qPrintable(import.Log().first().left(200)));
            // The refused line can be hundreds of kilobytes long, so its entry must quote only a
            // part of it.
            QVERIFY(import.Log().first().size() < 400);
            QCOMPARE(count("select count(*) from aan where aac_amostra = 1"), 1);
        }
        QCOMPARE(count("select count(*) from aan where aac_amostra = 5000"), 1);
        QCOMPARE(scalar("select aat_nome from aat where aat_id = 99").toString(),
                 QString("Depois"));
    }

    // The bound leaves the engine a wide margin: it reads five times as many terms.
    void engineReadsFiveTimesTheBound() {
        // Goes straight to the connection, past the import's own check of the term count. The test
        // passes when the statement neither throws nor costs the connection.
        QByteArrayList comparisons;
        for (int i = 0; i < 5 * ImportStatement::MaxTerms; ++i) {
            comparisons << "amostra = " + QByteArray::number(i);
        }
        connections->fbConn->ExecuteDirect(
            QString::fromLatin1("Delete from tb_cromatografia where " + comparisons.join(" or ")));
        QVERIFY(connections->fbConn->Connected());
    }

    // A line the engine refuses is told whole: the real token and column, the real column name.
    void engineRefusalsAreToldWhole_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("entry");
        // Columns count from 1: "Delete from " takes 12 characters, the table name 14, " where "
        // 7, together 33, so "order" starts at column 34.
        QTest::newRow("token unknown")
            << QByteArray("Delete from tbfuncionarios where order = 1;")
            << "ERRO: linha 1: o comando não pôde ser lido a partir de \"order\" (coluna 34).";
        QTest::newRow("unknown column in a condition")
            << QByteArray("Delete from tbfuncionarios where apelido = 1;")
            << "ERRO: linha 1: a coluna apelido não existe.";
        // The dotless i stands between quotes, so the import's check on look-alikes lets it pass.
        // It is refused later, because Windows-1252 has no such character.
        QTest::newRow("character the database does not keep")
            << QByteArray(
                   "Insert into tbfuncionarios (idcodigo, nome) values (1, 'tbcl\xc4\xb1"
                   "entes');")
            << "ERRO: linha 1: um texto tem um caractere que o banco de dados não guarda (ele "
               "guarda os caracteres do Windows-1252, o Latin-1 do Windows).";
        QTest::newRow("unknown column in an insert")
            << QByteArray("Insert into tbfuncionarios (idcodigo, apelido) values (1, 'x');")
            << "ERRO: linha 1: a coluna apelido não existe.";
        // Three columns and two values. The literal is split after \xe7 because the a that follows
        // is a hexadecimal digit.
        QTest::newRow("a value fewer than columns")
            << QByteArray(
                   "Insert into tbfuncionarios (idcodigo, nome, crq) values (11, 'M\xe1rcia "
                   "Gon\xe7"
                   "alves Antunes');")
            << "ERRO: linha 1: o comando não traz um valor para cada coluna (o número de colunas "
               "e o de valores são diferentes).";
    }

    // The whole log is compared with a list of one entry, so the processing that follows the
    // refused line must not add entries of its own.
    void engineRefusalsAreToldWhole() {
        QFETCH(QByteArray, line);
        QFETCH(QString, entry);
        FileImport import;
        runImport(import, writeFile(line + "\n"));
        QCOMPARE(import.Log(), QStringList{entry});
    }

    // A file that is valid UTF-8 with accented letters is read as UTF-8; a byte-order mark is
    // skipped; a Latin file stays Latin.
    void encodings_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("stored");
        QTest::newRow("UTF-8") << technician(5, "N\xc3\xadvel") + "\n"
                               << "Nível";
        QTest::newRow("UTF-8 with a byte-order mark")
            << "\xef\xbb\xbf" + technician(5, "Jos\xc3\xa9") + "\n" + technician(6, "B")
            << "José|B";
        // Without accented letters the content gives no other sign of its encoding. A mark that
        // was not skipped would stand in front of the first statement and get it refused.
        QTest::newRow("byte-order mark alone on ASCII lines")
            << "\xef\xbb\xbf" + technician(5, "A") + "\n"
            << "A";
        QTest::newRow("Latin-1") << technician(5, "N\xedvel") + "\n"
                                 << "Nível";
        // C3 A9 alone would be a valid UTF-8 "é", but the lone E9 on the second line makes the
        // file as a whole invalid. The encoding is decided for the whole file, so the first line
        // reads as the two characters Ã and ©.
        QTest::newRow("Latin-1 whose bytes happen to pair as UTF-8 elsewhere")
            << technician(5, "\xc3\xa9") + "\n" + technician(6, "\xe9") + "\n"
            << "Ã©|é";
    }

    void encodings() {
        QFETCH(QByteArray, content);
        QFETCH(QString, stored);
        FileImport import;
        runImport(import, writeFile(content));
        QCOMPARE(import.Log(), QStringList());
        QCOMPARE(technicianNames(), stored);
    }

    // Numbers arrive unquoted with a decimal point and keep their value.
    void laboratoryNumbersKeepTheirValue_data() {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QString>("query");
        QTest::addColumn<double>("expected");
        // The bare 0.2 goes into a parameter table, not into a sample. The sample is appended so
        // that the file also has the usual lines to process.
        QTest::newRow("reference parameter 0.2")
            << QByteArray(
                   "Insert into tb_fisico_quimico_x (registro, caracteristica, classe, "
                   "parametro, transformadornovo, silicone, tambortratado, tamborntratado, "
                   "siliconenovo, tanquetratado, tanquentratado) values (2, 'ACIDEZ', 'A', "
                   "0.2, 0.03, 0.1, 0.2, 0.3, 0.1, 0.2, 0.3);\r\n") +
                   sampleLines(1)
            << "select aah_parametro from aah where aal_cat = 'A' and aah_ensaio = 'ACIDEZ'" << 0.2;
        QTest::newRow("gas with decimals")
            << sampleLines(1, "1998", "1800.75") << "select aan_metano from aan" << 1800.75;
        QTest::newRow("gas 0.03") << sampleLines(1, "1998", "0.03") << "select aan_metano from aan"
                                  << 0.03;
        QTest::newRow("negative gas gives 0")
            << sampleLines(1, "1998", "-4.5") << "select aan_metano from aan" << 0.0;
        // 0.000001 is below 0.00001 and so comes out as 0. The next row writes the same value as
        // 1E-6, to show that the limit is applied to the number and not to its spelling.
        QTest::newRow("gas below 0.00001 gives 0")
            << sampleLines(1, "1998", "0.000001") << "select aan_metano from aan" << 0.0;
        QTest::newRow("gas in exponent form below 0.00001 gives 0")
            << sampleLines(1, "1998", "1E-6") << "select aan_metano from aan" << 0.0;
        QTest::newRow("null gas gives 0")
            << sampleLines(1, "1998", "null") << "select aan_metano from aan" << 0.0;
        QTest::newRow("voltage 13.8") << sampleLines(1) << "select aaa_tensaop from aaa" << 13.8;
        QTest::newRow("whole volume") << sampleLines(1) << "select aaa_vol from aaa" << 1200.0;
    }

    void laboratoryNumbersKeepTheirValue() {
        QFETCH(QByteArray, lines);
        QFETCH(QString, query);
        QFETCH(double, expected);
        FileImport import;
        const Outcome outcome = runImport(import, writeFile(clearStaging() + lines));
        QVERIFY2(outcome.failure.isEmpty(), qPrintable(outcome.failure));
        QCOMPARE(import.Log(), QStringList());
        // QCOMPARE on doubles allows a tiny relative difference, which absorbs the binary form of
        // 13.8 or 0.2. Against 0.0 that margin is nothing, so a gas stored as 0.000001 would fail
        // the rows that expect 0.
        QCOMPARE(scalar(query).toDouble(), expected);
    }

    // Whatever way a line reaches the engine, its staging row (or its refusal) is the one the
    // engine gives for the line executed as written.
    void linesLandAsTheEngineStoresThem_data() {
        // The rows give no expected result, because the test takes it from the engine. A new row
        // needs only its table and its line, and may hold a line that the engine refuses.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QByteArray>("line");
        const QByteArray croma =
            "Insert into tb_cromatografia (amostra, dt_ensaio, relatorio, dt_relatorio, "
            "hidrogenio, oxigenio, nitrogenio, metano, monoxido, dioxido, etileno, etano, "
            "acetileno, diagnostico, recomendacao, criticidade, ideng) values ";
        const QByteArray sample =
            "Insert into tb_entrada_amostra (numeroid, data, numeroserie, potencia, tensao, "
            "clienteid) values ";
        QTest::newRow("quote and colons in a text")
            << "tbfuncionarios" << technician(1, "O''Brien: 10:30 :a");
        // Bare numbers for text columns: what becomes of 007 or 500.50 as text is the engine's
        // conversion, which the import has to reproduce exactly.
        QTest::newRow("numbers for text columns")
            << "tb_entrada_amostra" << sample + "(7, '2026-11-02', 007, 500.50, 13.8, 7);";
        QTest::newRow("signs and exponents")
            << "tb_cromatografia"
            << croma +
                   "(1, '2026-11-03', 'CR-1', '2026-11-04', +3, 2.5E+2, 1E-6, -4.5, "
                   "0.000001, 1e15, .5, 12345678901.123456789, 0, 'a', 'b', '1', '');";
        QTest::newRow("nulls elsewhere")
            << "tb_cromatografia"
            << croma +
                   "(1, null, 'CR-1', '2026-11-04', null, 2000, 50000, 9.1, null, 1500, 2, "
                   "3, null, null, 'b', null, null);";
        // The 9000 characters go into a text blob, which has to come back whole and not cut at
        // some buffer size.
        QTest::newRow("long text into a text blob")
            << "tb_cromatografia"
            << croma + "(1, '2026-11-03', 'CR-1', '2026-11-04', 1, 2, 3, 4, 5, 6, 7, 8, 9, '" +
                   QByteArray(9000, 'd') + "', 'b', '1', '');";
        QTest::newRow("decimal for an integer column")
            << "tb_entrada_amostra" << sample + "(12.5, '2026-11-02', 'T', '1', 1, '7');";
        QTest::newRow("text too long for its column")
            << "tb_entrada_amostra"
            << sample + "(1, '2026-11-02', '" + QByteArray(80, 's') + "', '1', 1, '7');";
        QTest::newRow("no such date")
            << "tb_entrada_amostra" << sample + "(1, '2026-02-30', 'T', '1', 1, '7');";
        QTest::newRow("no such column")
            << "tbfuncionarios"
            << QByteArray("insert into tbfuncionarios (idcodigo, apelido) values (1, 'x');");
        QTest::newRow("more values than columns")
            << "tbfuncionarios"
            << QByteArray("insert into tbfuncionarios (idcodigo) values (1, 'x');");
    }

    // Executes the same line twice: through the import, with the staged rows read at the first
    // step, and then directly on the connection after clearing the table. The rows and the refusal
    // text of both ways must agree, so a faster path inside the import cannot drift from what the
    // engine does.
    void linesLandAsTheEngineStoresThem() {
        QFETCH(QString, table);
        QFETCH(QByteArray, line);
        // Writes each row as its fields joined by bars. A null becomes "<null>", so it cannot pass
        // for an empty text.
        const auto stagedRows = [&table] {
            QStringList rows;
            auto query = services->RunSql(0, QStringLiteral("select * from %1").arg(table), false);
            for (query->First(); !query->Eof(); query->Next()) {
                QStringList values;
                for (const Field* field : query->Fields()) {
                    values << (field->IsNull() ? QStringLiteral("<null>") : field->AsString());
                }
                rows << values.join(QLatin1Char('|'));
            }
            return rows;
        };
        const QByteArray clear = "Delete from " + table.toLatin1() + ";\r\n";
        FileImport import;
        QStringList imported;
        // A second listener beside the one in runImport, because this test needs whole rows and
        // not the four fixed queries. After a refused line the list stays empty, and each later
        // step simply reads the table again.
        connect(&import, &FileImport::StepChanged, this, [&] {
            if (imported.isEmpty()) {
                imported = stagedRows();
            }
        });
        runImport(import, writeFile(clear + line + "\r\n"));

        // The direct run needs a transaction of its own, and the clearing belongs in it because
        // the table must be as empty as it was for the import.
        connections->fbConn->StartTransaction();
        connections->fbConn->ExecuteDirect(QString::fromLatin1(clear).trimmed());
        QString refusal;
        try {
            connections->fbConn->ExecuteDirect(QString::fromLatin1(line));
        } catch (const AppError& error) {
            // Rebuilds the entry that the import should have logged, from the engine's own
            // message. The number is 2 because the clearing line comes first in the file.
            refusal = QStringLiteral("ERRO: linha 2: ") + EngineMessage::Clause(error.Message()) +
                      QLatin1Char('.');
        }
        // Reached after a refusal too. The table is then committed in its cleared state, which is
        // what the comparison of the rows expects.
        connections->fbConn->Commit();
        // The line's own refusal (the processing may refuse what the line staged, apart).
        QCOMPARE(import.Log().filter(QRegularExpression("^ERRO: linha ")),
                 refusal.isEmpty() ? QStringList() : QStringList{refusal});
        QCOMPARE(imported, stagedRows());
        // Equal lists could both be empty, so the count is checked as well: an accepted line
        // leaves exactly one row, a refused one none.
        QCOMPARE(imported.size(), refusal.isEmpty() ? 1 : 0);
    }

    // A number written as a quoted Brazilian text is no number: its line is refused and logged,
    // never read as another number. The sample's other lines are processed as usual, so the
    // sample is stored without that report.
    void quotedBrazilianNumberIsRefused() {
        FileImport import;
        const Outcome outcome =
            runImport(import, writeFile(clearStaging() + sampleLines(1, "1998", "'1.234,5'")));
        QVERIFY2(outcome.failure.isEmpty(), qPrintable(outcome.failure));
        QCOMPARE(import.Log().size(), 1);
        QCOMPARE(import.Log().at(0),
                 QString("ERRO: linha 4: o valor \"1.234,5\" não pôde ser convertido para o "
                         "tipo da sua coluna."));
        QCOMPARE(staged(kStagedChromatography).toInt(), 0);
        QCOMPARE(count("select count(*) from aac where aac_amostra = 1"), 1);
        QCOMPARE(count("select count(*) from aan"), 0);
    }

    // A value that its column cannot take refuses its sample (or report) alone, naming the
    // column in the user's words: the samples around it are stored and the command exits 6.
    void badValueRefusesOnlyItsSample_data() {
        QTest::addColumn<QByteArray>("badSample");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<int>("storedSamples");
        // Shared by the rows, each of which copies it first because replace changes the array it
        // is called on. Each pattern must still occur in the lines of sampleLines: if it did not,
        // nothing would be replaced and the bad sample would be stored like the others.
        const QByteArray bad = sampleLines(99001);
        QTest::newRow("tag of 51 characters")
            << QByteArray(bad).replace("'kVA', null,", "'kVA', '" + QByteArray(51, 't') + "',")
            << "amostra 99001: identificação (tag) do equipamento: um texto de 51 caracteres "
               "não cabe na sua coluna, que aceita 50; a amostra não foi gravada."
            << 2;
        QTest::newRow("client code with a letter")
            << QByteArray(bad).replace("null, '7');", "null, '1O1');")
            << "amostra 99001: código do cliente \"1O1\" não é um número; a amostra não foi "
               "gravada."
            << 2;
        QTest::newRow("empty client code")
            << QByteArray(bad).replace("null, '7');", "null, '');")
            << "amostra 99001: código do cliente ausente; a amostra não foi gravada." << 2;
        QTest::newRow("year not a number")
            << sampleLines(99001, "19x8")
            << "amostra 99001: ano de fabricação \"19x8\" não é um número; a amostra não foi "
               "gravada."
            << 2;
        // Here the value belongs to the report, so only the report is refused. The sample itself
        // is stored, which makes 3 stored samples instead of 2.
        QTest::newRow("criticality missing")
            << QByteArray(bad).replace("'Manter', '1', ''", "'Manter', null, ''")
            << "amostra 99001, relatório CR-99001: criticidade ausente; o relatório não foi "
               "gravado."
            << 3;
    }

    // The bad sample stands between samples 1 and 2, so both the one stored before it and the one
    // after it are checked. The run goes through the headless command, whose exit code 6 tells of
    // refused records although the processing was completed.
    void badValueRefusesOnlyItsSample() {
        QFETCH(QByteArray, badSample);
        QFETCH(QString, refusal);
        QFETCH(int, storedSamples);
        QString out;
        QString err;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        const QString file =
            writeFile(clearStaging() + sampleLines(1) + badSample + sampleLines(2));
        QCOMPARE(ImportCommand::Run(file, outStream, errStream), 6);
        QCOMPARE(err, QString());
        QVERIFY2(out.split('\n').contains("ERRO: " + refusal), qPrintable(out));
        QVERIFY2(out.contains("Processamento concluído.\n"), qPrintable(out));
        // A refused sample takes its report with it but counts as one refused record, not two.
        QVERIFY2(out.contains("Registros recusados no processamento: 1\n"), qPrintable(out));
        QCOMPARE(count("select count(*) from aac"), storedSamples);
        QCOMPARE(count("select count(*) from aan where aac_amostra in (1, 2)"), 2);
        QCOMPARE(count("select count(*) from aan where aac_amostra = 99001"), 0);
    }

    // A report line without its sample's line: stored under the stored sample, as a report
    // released after its sample; refused, naming sample and report, when the sample is not.
    void reportWithoutItsSampleLine_data() {
        QTest::addColumn<int>("sample");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("storedReports");
        // Sample 24001 already has report CR-24001, so the added CR-24002 makes 2. In the second
        // row the report is refused and the first one remains alone.
        QTest::newRow("sample stored")
            << 24001 << 0 << "  Amostra 24001: cromatografia CR-24002 adicionada" << 2;
        QTest::newRow("sample not stored")
            << 24002 << 6
            << "ERRO: amostra 24002, relatório CR-24002: a entrega não traz a amostra, que não "
               "está gravada; o relatório não foi gravado."
            << 1;
    }

    void reportWithoutItsSampleLine() {
        QFETCH(int, sample);
        QFETCH(int, exitCode);
        QFETCH(QString, line);
        QFETCH(int, storedReports);
        FileImport first;
        runImport(first, writeFile(clearStaging() + sampleLines(24001)));
        QCOMPARE(count("select count(*) from aan"), 1);
        // The report line of sample 24002's lines, numbered for the sample of the row.
        const QByteArray report =
            QByteArray(sampleLines(24002).split('\n').at(1))
                .replace("values (24002,", "values (" + QByteArray::number(sample) + ",");
        QString out;
        QString err;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        // Splitting at the line feed left the carriage return on the report line, so the added
        // "\n" completes a CRLF break. The file has no clearing lines: the first import has
        // already emptied the staging tables.
        QCOMPARE(ImportCommand::Run(writeFile(report + "\n"), outStream, errStream), exitCode);
        QVERIFY2(out.split('\n').contains(line), qPrintable(out));
        QCOMPARE(count("select count(*) from aan"), storedReports);
        QCOMPARE(count("select count(*) from aac"), 1);
    }

    // The processing replaces samples delivered again; a file that does not bring them (an
    // empty one, one without samples) leaves them as they are: an import processes its own
    // lines, never those an earlier delivery staged.
    void redeliveredSamplesAreReplaced_data() {
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<double>("methane");
        // 12.5 is the default metano of sampleLines, which the processing writes over the 999 set
        // by hand.
        QTest::newRow("delivered again") << clearStaging() + sampleLines(1) << 12.5;
        QTest::newRow("empty file") << QByteArray() << 999.0;
        QTest::newRow("file without samples") << technician(1, "A") + "\n" << 999.0;
    }

    void redeliveredSamplesAreReplaced() {
        QFETCH(QByteArray, second);
        QFETCH(double, methane);
        FileImport first;
        runImport(first, writeFile(clearStaging() + sampleLines(1)));
        // Marks the stored report with a value that no file brings. Reading 12.5 afterwards proves
        // that the report was written anew, reading 999 that it was left alone.
        services->RunSql(0, "update aan set aan_metano = 999", true);
        FileImport import;
        const Outcome outcome = runImport(import, writeFile(second));
        QVERIFY(outcome.opened);
        QCOMPARE(scalar("select aan_metano from aan").toDouble(), methane);
        QCOMPARE(count("select count(*) from aac"), 1);
        // The staging table is empty after each kind of second file, so nothing is left for the
        // next import to pick up.
        QCOMPARE(count("select count(*) from tb_entrada_amostra"), 0);
    }

    void headlessCommand_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("missing");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("errors");
        QTest::newRow("import with a rejected line")
            << clearStaging() + sampleLines(1) + "bad line\n"
            << false << 6
            << "ERRO: linha 5: comando não permitido num arquivo de importação: bad line\n  "
               "Amostra 1: amostra nova; cromatografia CR-1 adicionada\nProcessamento "
               "concluído.\nTotal de linhas: 5.\nLinhas processadas: 5\nLinhas rejeitadas: 1\n"
               "Resumo:\nNovos resultados: TR-1: CR-1\n"
            << "";
        QTest::newRow("import without a rejected line")
            << clearStaging() + sampleLines(1) << false << 0
            << "  Amostra 1: amostra nova; cromatografia CR-1 adicionada\nProcessamento "
               "concluído.\nTotal de linhas: 4.\nLinhas processadas: 4\nResumo:\nNovos "
               "resultados: TR-1: CR-1\n"
            << "";
        // The reason goes to the error stream with exit code 1, while the summary with its zero
        // counters still goes to the output stream.
        QTest::newRow("file that cannot be opened")
            << QByteArray() << true << 1
            << "Processamento não concluído.\nTotal de linhas: 0.\nLinhas processadas: 0\n"
            << "Não foi possível importar arquivo. Arquivo não encontrado: %1\n";
        // All four lines are accepted, so no rejected lines are reported. The year fails only in
        // the processing, which gives a count of its own and exit code 6 as well.
        QTest::newRow("sample refused in the processing")
            << clearStaging() + sampleLines(1, "abc") << false << 6
            << "ERRO: amostra 1: ano de fabricação \"abc\" não é um número; a amostra não foi "
               "gravada.\nProcessamento concluído.\nTotal de linhas: 4.\nLinhas processadas: 4\n"
               "Registros recusados no processamento: 1\nResumo:\nNenhum resultado novo.\n"
            << "";
    }

    void headlessCommand() {
        QFETCH(QByteArray, content);
        QFETCH(bool, missing);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        QFETCH(QString, errors);
        const QString fileName = missing ? m_files->filePath("nao-existe.sql") : writeFile(content);
        QString out;
        QString err;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        QCOMPARE(ImportCommand::Run(fileName, outStream, errStream), exitCode);
        QCOMPARE(out, output);
        // The path is known only now, so it is filled in here. QString::arg prints a warning when
        // the text has no place for its argument, hence the test for %1.
        QCOMPARE(err, errors.contains("%1") ? errors.arg(fileName) : errors);
    }

    // The sample data shipped for people imports without a rejected line and brings every kind
    // of result.
    void sampleDataImportsCleanly() {
        // Relies on QN_SOURCE_DIR being a string literal, which the compiler joins with the rest
        // of the path. The minimum counts leave room for more sample data, while the exact ones
        // fix the range of values that the data has to show.
        FileImport import;
        const Outcome outcome = runImport(
            import, QStringLiteral(QN_SOURCE_DIR "/tools/sample-data/amostras-exemplo.sql"));
        QVERIFY2(outcome.failure.isEmpty(), qPrintable(outcome.failure));
        QVERIFY(outcome.opened);
        QCOMPARE(import.Log(), QStringList());
        QVERIFY(count("select count(*) from aae") >= 3);
        QVERIFY(count("select count(*) from aat") >= 2);
        QVERIFY(count("select count(*) from aaa") >= 24);
        // Four distinct values between 1 and 4 mean, for whole numbers, that each of the four
        // occurs at least once.
        QCOMPARE(count("select count(distinct aan_criticidade) from aan where aan_criticidade "
                       "between 1 and 4"),
                 4);
        QCOMPARE(count("select count(distinct aao_criticidade) from aao where aao_criticidade "
                       "between 1 and 3"),
                 3);
        // At least one report must also lie outside 1 to 4. A null does not count, because "not
        // between" is not true for it.
        QVERIFY(count("select count(*) from aan where aan_criticidade not between 1 and 4") > 0);
        QCOMPARE(count("select count(distinct aal_cat) from aah"), 4);
        QVERIFY(count("select count(*) from aas") > 0);
        QVERIFY(count("select count(distinct aad_fluido) from aaa") >= 2);
        QVERIFY(count("select count(distinct aab_tipo) from aaa") >= 3);
        // Accented names arrive as the characters they are.
        QVERIFY(count("select count(*) from aae where aae_razao containing 'ç' or aae_razao "
                      "containing 'ã'") > 0);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestFileImport)
#include "tst_fileimport.moc"
