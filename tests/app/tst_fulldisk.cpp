// Every file the program writes, written on a full disk: the command or window says in Portuguese
// what failed and why, the command ends with 1, and the file that was there stays as it was.
#include "app/InstallSettings.h"
#include "charts/ChartPicture.h"
#include "export/ExcelColumnList.h"
#include "export/ExcelListFile.h"
#include "platform/AppError.h"
#include "platform/DatabaseConnection.h"
#include "platform/IniFile.h"
#include "platform/ReportDocument.h"
#include "platform/ReportPreview.h"
#include "support/FullDisk.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QChart>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineSeries>
#include <QSqlQuery>
#include <QTest>

#include <functional>

namespace {
// Put in place before the disk fills and compared afterwards; a successful write must leave
// something different.
const QByteArray kOldContent = "o arquivo de ontem\n";

// The substitute text keeps a missing file apart from an empty one, and makes the comparison with
// kOldContent fail readably if a writer deleted the file.
QByteArray contentOf(const QString& fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(sem arquivo)");
}

// What a writer inside this process reports: the message of its failure, or an empty text.
QString failureOf(const std::function<void()>& write) {
    // Only AppError becomes a text. Another exception passes through and fails the test, since the
    // user would not get a proper message from it.
    try {
        write();
    } catch (const AppError& error) {
        return error.Message();
    }
    return QString();
}
}  // namespace

// The file tests share one course: store the old file while there is room, fill the disk, write,
// release the disk, then compare the message and the directory. The commands run as a separate
// program through m_program, prepared once; the windows' writers run inside this process.
class TestFullDisk : public QObject {
    Q_OBJECT

    QnTest::ProgramCopy m_program;

    // The program's result of `arguments` with the file on the full disk.
    struct CommandResult {
        int exitCode = 0;
        QString output;
    };

private slots:
    void initTestCase() {
        QnTest::InitEngine();
        QVERIFY(m_program.ok());
        // The database has to be created before the import, and both must succeed, because the
        // command rows read their data from it.
        QCOMPARE(m_program.run({"--setup"}), 0);
        const QString lines = m_program.file("lote.sql");
        QVERIFY(QnTest::WriteLaboratoryFile(lines, 12) > 0);
        QString output;
        QCOMPARE(m_program.run({"--import", lines}, &output), 0);
    }

    // The commands that write a file; client 41 has one equipment with twelve chromatographies.
    void commandOnFullDisk_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("target");
        QTest::newRow("--pdf") << QStringList{"--pdf", "equipamentos", "--cliente", "41"}
                               << "equipamentos.pdf";
        // The three --frota rows pass the same arguments; the extension of the output file alone
        // selects the format.
        QTest::newRow("--frota csv") << QStringList{"--frota", "--cliente", "41"} << "frota.csv";
        QTest::newRow("--frota pdf") << QStringList{"--frota", "--cliente", "41"} << "frota.pdf";
        QTest::newRow("--frota xlsx") << QStringList{"--frota", "--cliente", "41"} << "frota.xlsx";
        QTest::newRow("--xlsx") << QStringList{"--xlsx", "cromatografia", "--cliente", "41",
                                               "--de",   "2024-01-01",    "--ate",     "2025-12-31"}
                                << "croma.xlsx";
    }

    void commandOnFullDisk() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, target);
        QnTest::FullDisk disk;
        if (!disk.mounted()) {
            QSKIP(
                "no file system can be mounted here: the program's own database would share "
                "the file-size limit");
        }
        const QString fileName = disk.file(target);
        // This first run shows that the arguments and data are good, so the failure further down
        // can be put down to the full disk.
        QString output;
        // With room, the same command writes the file.
        QCOMPARE(m_program.run(arguments + QStringList{"--saida", fileName}, &output), 0);
        QVERIFY(QFile(fileName).size() > 0);
        QFile::remove(fileName);

        // The order matters: the old file needs room, so it is written before fill(). The disk is
        // released right after the run, ahead of the checks, because a failing check returns from
        // the function immediately.
        writeOld(fileName);
        disk.fill();
        const int exitCode = m_program.run(arguments + QStringList{"--saida", fileName}, &output);
        disk.release();
        QCOMPARE(exitCode, 1);
        const QString expected = QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2.")
                                     .arg(fileName, disk.expectedReason());
        QVERIFY2(output.contains(expected), qPrintable(output));
        // Neither log prefixes nor the wording of the Zip layer may reach the user, and the counts
        // of pages or equipment that report a success must not appear beside the failure.
        QVERIFY2(!output.contains("[ERROR]") && !output.contains("Zip") &&
                     !output.contains("página(s)") && !output.contains("equipamento(s)"),
                 qPrintable(output));
        checkOnlyOldFile(disk, fileName);
    }

    // The writers the windows use ("Salvar PDF", "Salvar Imagem", settings, column lists).
    void windowWriterOnFullDisk_data() {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("target");
        QTest::newRow("Salvar PDF") << "pdf"
                                    << "relatorio.pdf";
        QTest::newRow("Salvar Imagem PNG") << "picture"
                                           << "grafico.png";
        QTest::newRow("Salvar Imagem SVG") << "picture"
                                           << "grafico.svg";
        QTest::newRow("configurações") << "settings"
                                       << "conn.ini";
        QTest::newRow("listas de colunas") << "lists"
                                           << "Croma.xml";
    }

    void windowWriterOnFullDisk() {
        QFETCH(QString, writer);
        QFETCH(QString, target);
        QnTest::FullDisk disk;
        // ok() is enough here, where the command test asks for mounted(): these writers run
        // without the program's database, so a file-size limit in place of a real mount does not
        // disturb them.
        QVERIFY(disk.ok());
        const QString fileName = disk.file(target);
        writeOld(fileName);
        disk.fill();
        const QString failure = writeBy(writer, fileName);
        disk.release();
        const QString expected = QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2.")
                                     .arg(fileName, disk.expectedReason());
        QCOMPARE(failure, expected);
        checkOnlyOldFile(disk, fileName);
        // With room again, the same writer replaces the file.
        QCOMPARE(writeBy(writer, fileName), QString());
        QVERIFY(contentOf(fileName) != kOldContent);
    }

    // The local database on a disk that fills during an import: the user reads it in Portuguese,
    // and every sample stored is whole.
    void databaseOnFullDisk() {
        // Works on a copy of its own, because its Data directory is replaced below and the other
        // tests still need theirs.
        QnTest::ProgramCopy copy;
        QVERIFY(copy.ok());
        QCOMPARE(copy.run({"--setup"}), 0);
        const QString database = copy.file("Data/qn.fdb");
        // The size is in KiB, rounded down, plus 256 for growth. A database of 2,000,000 bytes
        // gives 1953 + 256 = 2209, so it fits and the import can begin before space runs out.
        QnTest::FullDisk disk(int(QFileInfo(database).size() / 1024) + 256);
        if (!disk.mounted()) {
            QSKIP("no file system can be mounted here");
        }
        const QString moved = disk.file("qn.fdb");
        QVERIFY(QFile::copy(database, moved));
        // The directory must be gone before the link can take its name, since QFile::link() does
        // not overwrite. The program then opens its usual Data path but writes to the small disk.
        QVERIFY(QDir(copy.file("Data")).removeRecursively());
        QVERIFY(QFile::link(disk.path(), copy.file("Data")));
        const QString lines = copy.file("grande.sql");
        // 3000 here against 12 in initTestCase(), so that the import outgrows the spare room.
        QVERIFY(QnTest::WriteLaboratoryFile(lines, 3000) > 0);

        QString output;
        QCOMPARE(copy.run({"--import", lines}, &output), 1);
        // The message has to name the database's real place on the small disk, not the path
        // through the link. On failure only the last 2000 characters of the output are printed.
        QVERIFY2(output.contains(QStringLiteral("não há espaço livre no disco para o banco de "
                                                "dados %1; nenhuma amostra desta entrega ficou "
                                                "pela metade")
                                     .arg(moved)),
                 qPrintable(output.right(2000)));
        // The raw texts of the database engine and the operating system must stay out of what the
        // user reads.
        QVERIFY2(!output.contains("I/O error") && !output.contains("No space left"),
                 qPrintable(output.right(2000)));

        DatabaseConnection connection("cheio", "firebird-2.5");
        connection.SetDatabase(moved);
        connection.SetUser("SYSDBA");
        connection.SetPassword(InstallSettings::DefaultDatabasePassword());
        QSqlQuery query(connection.Handle());
        // Counts the samples in aac, and those among them with no row in aan. Forty samples of
        // which one has no rows give 40 and 1, and the test fails.
        QVERIFY(
            query.exec("select count(*), sum(case when exists (select 1 from aan n where "
                       "n.aac_amostra = a.aac_amostra) then 0 else 1 end) from aac a"));
        QVERIFY(query.next());
        // Needed before the next check: over an empty table the sum is NULL, which toInt() turns
        // into 0, so an import that stored nothing would pass as whole.
        QVERIFY2(query.value(0).toInt() > 0, "nothing was stored before the disk was full");
        QCOMPARE(query.value(1).toInt(), 0);
        // The query must let go of the connection before it is closed, as Qt complains about
        // connections dropped while a query still uses them.
        query.finish();
        query.clear();
        connection.Disconnect();
    }

private:
    // The QFile closes at the end of this function, so the content is on the disk before the
    // caller fills it.
    static void writeOld(const QString& fileName) {
        QFile old(fileName);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(kOldContent);
    }

    // The old file as it was, and nothing half-written beside it.
    static void checkOnlyOldFile(const QnTest::FullDisk& disk, const QString& fileName) {
        QCOMPARE(contentOf(fileName), kOldContent);
        // Hidden files are listed too, since a temporary file may have a name that starts with a
        // dot. The list must hold exactly the target.
        const QStringList left = QDir(disk.path()).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(left, QStringList{QFileInfo(fileName).fileName()});
    }

    // Writes through one of the windows' writers; the message the user reads, or an empty text.
    static QString writeBy(const QString& writer, const QString& fileName) {
        // The preview reports through a message box, not an exception, so it does not go through
        // failureOf().
        if (writer == "pdf") {
            return savePdfFromPreview(fileName);
        }
        if (writer == "picture") {
            QChart chart;
            // The chart takes ownership of the series in addSeries(). The axes are derived from
            // the series already present, so they come after it, and the size is set by hand
            // because no view lays the chart out.
            auto* series = new QLineSeries;
            series->append({QPointF(0, 1), QPointF(1, 3), QPointF(2, 2)});
            chart.addSeries(series);
            chart.createDefaultAxes();
            chart.resize(400, 300);
            return failureOf([&] { ChartPicture::Save(&chart, fileName); });
        }
        if (writer == "settings") {
            return failureOf(
                [&] { IniFile(fileName).WriteString("SourceServer", "HOSTNAME", "laboratorio"); });
        }
        // Reached for "lists", the one remaining writer name. Only SaveLists() runs inside
        // failureOf(), so an error while the list is being prepared is not mistaken for a failed
        // write.
        ExcelListFile lists;
        lists.SetFileName(fileName);
        ExcelColumnList list;
        list.SetCaption("Lista Excel 0");
        lists.AddList(&list);
        return failureOf([&] { lists.SaveLists(); });
    }

    // "Salvar PDF" of the print preview, answering its file question and recording its box.
    static QString savePdfFromPreview(const QString& fileName) {
        ReportDocument document;
        document.Title = "Histórico";
        document.Pages.append(ReportPage(1));
        QnTest::BoxRecorder boxes;
        // Answers in place of the file dialog, which would wait for a user. The function holds
        // fileName by reference, so it is cleared before this method returns.
        ReportPreview::SetFileNameQuestion(
            [&fileName](QWidget*, const QString&) { return fileName; });
        {
            ReportPreview preview(document);
            // The action is found by its object name, which has to stay "actSavePdf" in the
            // preview. trigger() returns after the save has run, so its box is already recorded.
            preview.findChild<QAction*>("actSavePdf")->trigger();
        }
        ReportPreview::SetFileNameQuestion({});
        // No box means success, so the preview has to stay silent after a good save; otherwise
        // windowWriterOnFullDisk() would read its text as a failure.
        return boxes.boxes.isEmpty() ? QString() : boxes.boxes.first().text;
    }
};

// The chart and the preview need a full GUI application object, which the guiless variant does not
// create.
QTEST_MAIN(TestFullDisk)
#include "tst_fulldisk.moc"
