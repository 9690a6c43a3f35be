/*
 * Runs the sheet export against a test database loaded from an SQL fixture and checks the xlsx
 * files through an outside Python reader. A typical test fills an ExcelColumnList from the fields
 * of a data set, hands both to an ExcelExport, calls GenerateSheet and reads the file back as
 * JSON. Alongside, a Recorder keeps the notifications and m_opened the file names passed to the
 * opener. initTestCase sets up what the tests share, and its order counts: the database is loaded
 * and client 7 made active before m_data is opened. The clock, export folder, file opener and
 * active client are shared state, so a test that changes one for itself puts it back.
 */
#include "app/AppServices.h"
#include "export/ExcelColumn.h"
#include "export/ExcelColumnEnumerator.h"
#include "export/ExcelColumnList.h"
#include "export/ExcelExport.h"
#include "export/ExcelListFile.h"
#include "export/XlsxCommand.h"
#include "platform/AppError.h"
#include "platform/Clock.h"
#include "platform/Field.h"
#include "platform/Query.h"
#include "results/AnalysesManagerData.h"
#include "start/ProgramOptions.h"
#include "support/TestSupport.h"
#include "sync/FileImport.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// What the spreadsheet program sees in the file (read back with openpyxl).
QJsonObject readBack(const QString& fileName) {
    // A separate process reads the file, so the writer is not checked by its own code. A reader
    // that does not start, takes more than 60 seconds or exits with an error leaves its error
    // output as a warning and gives an empty object.
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(QN_TEST_FIXTURES_DIR "/infra/read-xlsx.py"), fileName});
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        qWarning("%s", python.readAllStandardError().constData());
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// A missing sheet, cell or key gives an empty object at each step, so an absent cell shows up as a
// failed comparison of values and not as a crash.
QJsonObject cell(const QJsonObject& sheet, const QString& name) {
    return sheet.value(QStringLiteral("cells")).toObject().value(name).toObject();
}

// Plain files of this one folder, sorted by name as QDir does by default, so two lists taken
// before and after an export can be compared directly.
QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files);
}

// Everything an export tells its handlers, in order.
struct Recorder {
    // One text per notification: "start", "finish", or the step followed by its fraction, such as
    // "Criando arquivo... 0".
    QStringList events;
    // The handlers keep a pointer to this Recorder, so it must stay where it is while the exporter
    // can still notify.
    void attach(ExcelExport& exporter) {
        exporter.SetOnStart([this](ExcelExport*) { events << QStringLiteral("start"); });
        exporter.SetOnFinish([this](ExcelExport*) { events << QStringLiteral("finish"); });
        exporter.SetOnProgress([this](ExcelExport*, const QString& step, float fraction) {
            // The fraction is written with six significant digits, which hides the rounding of a
            // float widened to double: 101 of 250 rows reads 0.404, not 0.40399998.
            events << QStringLiteral("%1 %2").arg(step).arg(double(fraction));
        });
    }
};

}  // namespace

// The export engine on a real database: the columns and their formats, the sheet written and read
// back as the spreadsheet program reads it, the order of notifications, cancellation and refusals.
class TestExcelExport : public QObject {
    Q_OBJECT

private:
    // Declared before m_data, so that members destroyed in reverse order would let the data go
    // first; cleanupTestCase already releases m_data explicitly.
    std::unique_ptr<QnTest::ProgramDir> m_dir;
    std::unique_ptr<AnalysesManagerData> m_data;
    // Receives the exported files and is removed, with its contents, together with the test
    // object.
    QTemporaryDir m_exports;
    // Names handed to the file opener since the current test or data row began. An empty list
    // proves that an export opened nothing.
    QStringList m_opened;

    // Five columns, so the sheet runs from A to E in the order of the names below. The list stays
    // the caller's; the returned pointer is the address of the argument. The fields belong to
    // m_data, which must outlive the list's use.
    ExcelColumnList* equipmentList(ExcelColumnList& list) {
        list.SetCaption(QStringLiteral("Equipamentos"));
        for (const char* name :
             {"AAA_SERIE", "AAA_FABRICANTE", "AAA_FABRICACAO", "AAA_TENSAOP", "AAA_DATA"}) {
            list.AddField(m_data->IBrwSrc->FieldByName(QString::fromLatin1(name)));
        }
        return &list;
    }

    // 250 rows of a number and a text, straight from the database.
    static std::unique_ptr<Query> numbers() {
        // rdb$database is Firebird's one-row table: it gives the starting 1, and the recursion
        // adds one until i reaches 250. This gives a known row count without touching the
        // fixture's tables, which are too small to reach the 100-row event step.
        auto query =
            services->RunSql(0,
                             "with recursive n (i) as (select 1 from rdb$database union all "
                             "select i + 1 from n where i < 250) "
                             "select i, cast(i as varchar(10)) as texto from n",
                             false);
        query->setObjectName(QStringLiteral("numbers"));
        return query;
    }

private slots:
    // A failed check here stops the whole run, since Qt Test skips the test functions when
    // initTestCase fails.
    void initTestCase() {
        QnTest::InitEngine();
        // A fixed moment makes the file names predictable: the list "Equipamentos" gives
        // "Equipamentos 2025-05-15 10-00-00.xlsx".
        Clock::SetSource([] { return QDateTime(QDate(2025, 5, 15), QTime(10, 0)); });
        m_dir = std::make_unique<QnTest::ProgramDir>();
        QVERIFY(m_dir->createDataModule());
        FileImport import;
        QVERIFY(import.Execute(QStringLiteral(QN_TEST_FIXTURES_DIR "/infra/export.sql")));
        QVERIFY2(import.Log().isEmpty(), qPrintable(import.Log().join('\n')));
        // The active client decides which rows the data sets show, so it is set before m_data is
        // made and opened. emptyQueryGivesHeadings relies on the same rule with client 8.
        services->Info.Activate(7, QStringLiteral("Companhia Elétrica Sete"), QString());
        m_data = std::make_unique<AnalysesManagerData>();
        m_data->IBrwSrc->Open();
        // An interval of a thousand years keeps the date filter from hiding fixture results.
        QVERIFY(m_data->ChangeInterval(QDateTime(QDate(1800, 1, 1), QTime(0, 0)),
                                       QDateTime(QDate(2800, 12, 31), QTime(0, 0))));
        ExcelExport::SetExportFolder(m_exports.path());
        // Takes the place of opening the finished file in a spreadsheet program: the name is only
        // noted, so tests can check whether and with what the opener was called.
        ExcelExport::SetFileOpener([this](const QString& fileName) {
            m_opened << fileName;
            return true;
        });
    }

    void cleanupTestCase() {
        // The opener holds a pointer to this test object, so it is cleared before the object goes.
        ExcelExport::SetFileOpener({});
        ExcelExport::SetExportFolder(QString());
        m_data.reset();
    }

    // Qt Test calls this before each test function and each of its data rows, so names opened by
    // one do not count in the next.
    void init() { m_opened.clear(); }

    void floatFormat_data() {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("sheet");
        // The places after the point are counted whether written # or 0: ",0.#0" has two and ends
        // in ",00", while ",0.##0" has three and ends in ",000". The part after the semicolon is
        // the same code for negative numbers.
        QTest::newRow("two decimals") << ",0.#0"
                                      << "#.##0,00;-#.##0,00";
        QTest::newRow("three decimals") << ",0.##0"
                                        << "#.##0,000;-#.##0,000";
        QTest::newRow("one decimal") << ",0.0"
                                     << "#.##0,0;-#.##0,0";
        QTest::newRow("integer") << "0"
                                 << "0";
        // Without decimals the grouping comma is dropped, so ",0" gives the same code as "0".
        QTest::newRow("grouped") << ",0"
                                 << "0";
        // A field with no display format has a code of its own, whose translation for the file is
        // checked in fileFormatCode_data.
        QTest::newRow("none") << ""
                              << "#.0,00;0#.0,00";
    }
    void floatFormat() {
        QFETCH(QString, display);
        QFETCH(QString, sheet);
        QCOMPARE(ExcelColumn::FloatFormat(display), sheet);
    }

    // Type names, default formats, headings and sizes come from the field.
    void columnFromField_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typeName");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("size");
        // Only the text field carries a size, 25 here; the numbers and the date report 0.
        QTest::newRow("text") << "AAA_SERIE"
                              << "Texto"
                              << "@"
                              << "Série" << 25;
        QTest::newRow("integer") << "AAA_FABRICACAO"
                                 << "Inteiro"
                                 << "#.##0;-#.##0"
                                 << "Fabricação" << 0;
        QTest::newRow("float") << "AAA_TENSAOP"
                               << "Número"
                               << "#.##0,00;-#.##0,00"
                               << "Tensão Primária" << 0;
        // Same type name as the float above but another code: the format follows the single field,
        // not just its type. The two codes match the "two decimals" and "integer" rows of
        // floatFormat_data.
        QTest::newRow("float 0") << "AAA_VOL"
                                 << "Número"
                                 << "0"
                                 << "Volume" << 0;
        QTest::newRow("date") << "AAA_DATA"
                              << "Data"
                              << "dd/mm/aaaa"
                              << "Data" << 0;
    }
    void columnFromField() {
        QFETCH(QString, field);
        ExcelColumnList list;
        // The column comes back already placed: it points to its list and, being the first added,
        // has index 0. Its fonts start as Tahoma 8, with bold for the title only.
        ExcelColumn* column = list.AddField(m_data->IBrwSrc->FieldByName(field));
        QTEST(column->DataTypeName(), "typeName");
        QTEST(column->NumberFormat(), "format");
        QTEST(column->Title(), "title");
        QTEST(column->Size(), "size");
        QCOMPARE(column->OwnerList(), &list);
        QCOMPARE(column->ColumnIndex(), 0);
        QCOMPARE(column->DataFont, (ExcelColumn::Font{.name = "Tahoma", .size = 8}));
        QCOMPARE(column->TitleFont, (ExcelColumn::Font{.name = "Tahoma", .size = 8, .bold = true}));
    }

    void memoColumn() {
        m_data->xlsCroma->Open();
        ExcelColumnList list;
        ExcelColumn* column = list.AddField(m_data->xlsCroma->FieldByName("AAN_PARECER"));
        QCOMPARE(column->DataTypeName(), QString("Memo"));
        QCOMPARE(column->NumberFormat(), QString("General"));
        m_data->xlsCroma->Close();
    }

    // The program's Brazilian codes become the file format's own.
    void fileFormatCode_data() {
        QTest::addColumn<QString>("brazilian");
        QTest::addColumn<QString>("file");
        // Point and comma change places, since Brazilian codes group with a point and the file
        // format with a comma: "#.##0,00" becomes "#,##0.00". Both halves around the semicolon are
        // converted.
        QTest::newRow("number") << "#.##0,00;-#.##0,00"
                                << "#,##0.00;-#,##0.00";
        QTest::newRow("integer") << "#.##0;-#.##0"
                                 << "#,##0;-#,##0";
        QTest::newRow("empty display format") << "#.0,00;0#.0,00"
                                              << "#,0.00;0#,0.00";
        // Only the year letters differ: aaaa becomes yyyy, while dd and mm are the same in both.
        QTest::newRow("date") << "dd/mm/aaaa"
                              << "dd/mm/yyyy";
        QTest::newRow("date and time") << "dd/mm/aaaa hh:mm:ss"
                                       << "dd/mm/yyyy hh:mm:ss";
        QTest::newRow("text") << "@"
                              << "@";
        QTest::newRow("memo") << "General"
                              << "General";
        // The quoted text passes through unchanged, and the swap applies again to the digits after
        // it.
        QTest::newRow("quoted") << "\"R$ \"#.##0,00"
                                << "\"R$ \"#,##0.00";
        // The A of AM/PM is not a year letter and must come through as it is.
        QTest::newRow("am/pm") << "hh:mm AM/PM"
                               << "hh:mm AM/PM";
    }
    void fileFormatCode() {
        QFETCH(QString, brazilian);
        QTEST(XlsxWriter::FileFormatCode(brazilian), "file");
    }

    void noColumnsFails() {
        ExcelExport exporter;
        Recorder recorder;
        recorder.attach(exporter);
        // No SetColumns call, so the export has a data set but no list. It refuses before
        // notifying anybody; a refusal found later, as in closedDataSetFails, comes between
        // "start" and "finish".
        exporter.SetDataSet(m_data->IBrwSrc);
        try {
            exporter.GenerateSheet();
            QFAIL("an empty list was exported");
        } catch (const AppError& error) {
            QCOMPARE(error.Message(), QString("Nenhum campo informado para processamento."));
        }
        QVERIFY(recorder.events.isEmpty());
    }

    // The whole sheet as the spreadsheet program reads it.
    void sheetReadBack() {
        ExcelColumnList list;
        equipmentList(list);
        // Only the heading text changes; the data format and font of the column stay as taken from
        // the field.
        list.At(0)->SetTitle(QStringLiteral("Nº de Série"));
        // The data font is separate from the title font: B2 must turn Arial while B1 stays Tahoma
        // bold, as the loop over the headings checks.
        list.At(1)->DataFont = {.name = "Arial", .size = 10, .italic = true, .underline = true};
        ExcelExport exporter;
        Recorder recorder;
        recorder.attach(exporter);
        exporter.SetDataSet(m_data->IBrwSrc);
        // The cursor is left on the second row on purpose. The sheet must still begin with the
        // first row, 00123, and the cursor must be back on row 2 afterwards.
        m_data->IBrwSrc->SetRecNo(2);
        exporter.SetColumns(&list);
        exporter.GenerateSheet();

        QCOMPARE(m_data->IBrwSrc->RecNo(), 2);
        QCOMPARE(m_opened, QStringList{exporter.LastFileName()});
        QCOMPARE(QFileInfo(exporter.LastFileName()).fileName(),
                 QString("Equipamentos 2025-05-15 10-00-00.xlsx"));
        // "start" comes once but "finish" twice: after the four preparation steps and after the
        // file. Two rows give the fractions 0, 1/2 and 2/2, and the final 1 is reported once more
        // before the last "finish".
        QCOMPARE(recorder.events,
                 (QStringList{"start", "Preparando Informações 0", "Preparando Informações 0.25",
                              "Preparando Informações 0.5", "Preparando Informações 0.75", "finish",
                              "Criando arquivo... 0", "Preenchendo a planilha Equipamentos 0",
                              "Preenchendo a planilha Equipamentos 0.5",
                              "Preenchendo a planilha Equipamentos 1",
                              "Preenchendo a planilha Equipamentos 1", "finish"}));

        const QJsonObject sheet = readBack(exporter.LastFileName());
        QCOMPARE(sheet.value("sheets").toVariant().toStringList(), QStringList{"Equipamentos"});
        // One heading row and the two pieces of equipment of client 7.
        QCOMPARE(sheet.value("rows").toInt(), 3);
        QCOMPARE(sheet.value("columns").toInt(), 5);
        QCOMPARE(sheet.value("selection").toString(), QString("A1"));
        QStringList headings;
        for (const char* name : {"A1", "B1", "C1", "D1", "E1"}) {
            const QJsonObject heading = cell(sheet, name);
            headings << heading.value("value").toString();
            QCOMPARE(heading.value("font").toString(), QString("Tahoma"));
            QCOMPARE(heading.value("size").toDouble(), 8.0);
            QVERIFY(heading.value("bold").toBool());
        }
        QCOMPARE(headings, (QStringList{"Nº de Série", "Fabricante", "Fabricação",
                                        "Tensão Primária", "Data"}));

        // IBrwSrc is sorted by serial: 00123 first, then S200 with its empty columns.
        const QJsonObject serial = cell(sheet, "A2");
        // The leading zeros survive only because the serial is stored as text with the "@" format;
        // as a number it would read 123.
        QCOMPARE(serial.value("value").toString(), QString("00123"));
        QCOMPARE(serial.value("type").toString(), QString("str"));
        QCOMPARE(serial.value("format").toString(), QString("@"));
        QVERIFY(!serial.value("bold").toBool());
        QCOMPARE(cell(sheet, "B2").value("font").toString(), QString("Arial"));
        QCOMPARE(cell(sheet, "B2").value("size").toDouble(), 10.0);
        QVERIFY(cell(sheet, "B2").value("italic").toBool());
        QCOMPARE(cell(sheet, "B2").value("underline").toString(), QString("single"));
        QCOMPARE(cell(sheet, "C2").value("value").toInt(), 1998);
        QCOMPARE(cell(sheet, "C2").value("format").toString(), QString("#,##0;-#,##0"));
        QCOMPARE(cell(sheet, "D2").value("value").toDouble(), 13.8);
        QCOMPARE(cell(sheet, "D2").value("format").toString(), QString("#,##0.00;-#,##0.00"));
        // The reader gives a datetime only for a number cell with a date format, so this shows
        // that a real date was written, not its text.
        QCOMPARE(cell(sheet, "E2").value("type").toString(), QString("datetime"));
        QCOMPARE(cell(sheet, "E2").value("format").toString(), QString("dd/mm/yyyy"));
        // A null: an empty cell that still has the column's format and font.
        const QJsonObject empty = cell(sheet, "B3");
        QVERIFY(empty.value("value").isNull());
        QCOMPARE(empty.value("format").toString(), QString("@"));
        QCOMPARE(empty.value("font").toString(), QString("Arial"));
        QCOMPARE(cell(sheet, "A3").value("value").toString(), QString("S200"));
        // Fitted: the long heading makes column D wider than the short one of column C.
        const QJsonObject widths = sheet.value("widths").toObject();
        QVERIFY2(widths.value("D").toDouble() > widths.value("C").toDouble(),
                 qPrintable(QJsonDocument(widths).toJson()));
    }

    // A value the program shows with one decimal keeps it in the sheet: 1,3 stays 1,3.
    void oneDecimalKeepsItsDecimal() {
        auto query = services->RunSql(
            0, "select cast(1.3 as double precision) as cor from rdb$database", false);
        // Firebird turns unquoted names into capitals, so the alias cor is found as COR. The
        // format is set before the column is made from the field, and reaches the file as
        // "#,##0.0;-#,##0.0".
        query->FieldByName("COR")->SetDisplayFormat(QStringLiteral(",0.0"));
        ExcelColumnList list;
        list.SetCaption(QStringLiteral("Cor"));
        list.AddField(query->FieldByName("COR"));
        ExcelExport exporter;
        // The exporter gets a plain pointer, so the query is declared first and outlives it.
        exporter.SetDataSet(query.get());
        exporter.SetColumns(&list);
        exporter.GenerateSheet();
        const QJsonObject sheet = readBack(exporter.LastFileName());
        QCOMPARE(cell(sheet, "A2").value("value").toDouble(), 1.3);
        QCOMPARE(cell(sheet, "A2").value("format").toString(), QString("#,##0.0;-#,##0.0"));
    }

    void emptyQueryGivesHeadings() {
        services->Info.Activate(8, QStringLiteral("Metalúrgica Oito"), QString());
        // A fresh set of data opened under client 8, which has no equipment in the fixture; the
        // shared m_data is left alone.
        AnalysesManagerData data;
        data.IBrwSrc->Open();
        QVERIFY(data.IBrwSrc->IsEmpty());
        ExcelColumnList list;
        list.SetCaption(QStringLiteral("Vazia"));
        list.AddField(data.IBrwSrc->FieldByName("AAA_SERIE"));
        ExcelExport exporter;
        exporter.SetDataSet(data.IBrwSrc);
        exporter.SetColumns(&list);
        exporter.GenerateSheet();
        // Client 7 comes back before the checks below, because a failed comparison leaves the
        // function at once and later tests need that client.
        services->Info.Activate(7, QStringLiteral("Companhia Elétrica Sete"), QString());
        const QJsonObject sheet = readBack(exporter.LastFileName());
        QCOMPARE(sheet.value("rows").toInt(), 1);
        QCOMPARE(cell(sheet, "A1").value("value").toString(), QString("Série"));
        // A sheet with headings only is still a finished export, so it is opened like the others.
        QCOMPARE(m_opened.size(), 1);
    }

    // The result export writes the long texts and the criticality label of every row.
    void resultsWithLongTextsAndCriticality() {
        m_data->xlsCroma->Open();
        // Closes the data set on whatever way the function is left, including a failed comparison.
        const auto close = qScopeGuard([this] { m_data->xlsCroma->Close(); });
        ExcelColumnList list;
        list.SetCaption(QStringLiteral("Croma"));
        for (const char* name : {"AAN_RELATORIO", "AAN_CRITICIDADE_DESC", "AAN_PARECER"}) {
            list.AddField(m_data->xlsCroma->FieldByName(QString::fromLatin1(name)));
        }
        ExcelExport exporter;
        exporter.SetDataSet(m_data->xlsCroma);
        exporter.SetColumns(&list);
        exporter.GenerateSheet();
        const QJsonObject sheet = readBack(exporter.LastFileName());
        QStringList rows;
        // Row 1 holds the headings, so the data starts at row 2 and ends at the reported row
        // count.
        for (int row = 2; row <= sheet.value("rows").toInt(); ++row) {
            QStringList values;
            for (const char* column : {"A", "B", "C"}) {
                values << cell(sheet, QStringLiteral("%1%2").arg(column).arg(row))
                              .value("value")
                              .toString();
            }
            rows << values.join(" | ");
        }
        const QString parecer = QStringLiteral("Concentrações dentro dos valores típicos.");
        // The labels differ from row to row, so a label computed once and repeated, or one lagging
        // behind the cursor, would show here.
        QCOMPARE(rows,
                 (QStringList{"C-0001 | Acomp. 2 | " + parecer, "C-0002 | Rotina | " + parecer,
                              "C-0003 | Acomp. 3 | " + parecer}));
    }

    // A cancel pressed while rows are written arrives with the events processed after row 100;
    // the export sees it after the row in hand (101 of 250): nothing is written or opened, and a
    // later run stops at its first check.
    void cancelDuringRows() {
        auto query = numbers();
        ExcelColumnList list;
        list.SetCaption(QStringLiteral("Números"));
        list.AddField(query->FieldByName("I"));
        list.AddField(query->FieldByName("TEXTO"));
        ExcelExport exporter;
        Recorder recorder;
        recorder.attach(exporter);
        exporter.SetDataSet(query.get());
        exporter.SetColumns(&list);
        const QStringList before = filesIn(m_exports.path());
        // Queued and not called directly: the cancel waits until the export itself processes
        // events, which first happens in the middle of the rows.
        QMetaObject::invokeMethod(
            qApp, [&exporter] { exporter.Cancel(); }, Qt::QueuedConnection);
        exporter.GenerateSheet();
        QVERIFY(exporter.Cancelled());
        QCOMPARE(recorder.events.last(), QString("finish"));
        // 101 / 250 = 0.404, the last progress before the closing "finish".
        QCOMPARE(recorder.events.at(recorder.events.size() - 2),
                 QString("Preenchendo a planilha Números 0.404"));
        QCOMPARE(filesIn(m_exports.path()), before);
        QVERIFY(m_opened.isEmpty());

        // The same exporter is used again without clearing the cancel. Emptying the recorder first
        // makes the check below see the second run alone.
        recorder.events.clear();
        exporter.GenerateSheet();
        QVERIFY(!recorder.events.join(',').contains("Criando arquivo..."));
        QCOMPARE(filesIn(m_exports.path()), before);
    }

    // Pending events are processed every 100 rows: twice for 250 rows.
    void eventsProcessedEvery100Rows() {
        auto query = numbers();
        ExcelColumnList list;
        list.SetCaption(QStringLiteral("Números"));
        list.AddField(query->FieldByName("I"));
        ExcelExport exporter;
        exporter.SetDataSet(query.get());
        exporter.SetColumns(&list);
        int turns = 0;
        bool running = true;
        // Counts the export's event turns. Each call queues the next one, and a call queued during
        // a turn waits for the following turn, so turns grows by one per turn. It is a
        // std::function because the lambda has to name itself.
        std::function<void()> count = [&] {
            if (running) {
                ++turns;
                QMetaObject::invokeMethod(qApp, count, Qt::QueuedConnection);
            }
        };
        QMetaObject::invokeMethod(qApp, count, Qt::QueuedConnection);
        exporter.GenerateSheet();
        running = false;
        // Rows 100 and 200 are the multiples of 100 within 250 rows.
        QCOMPARE(turns, 2);
        // One call is still queued and refers to the local variables. It is delivered here, while
        // they exist, and with running false it does not queue itself again.
        QCoreApplication::processEvents();
        // The heading row and 250 rows of data.
        QCOMPARE(readBack(exporter.LastFileName()).value("rows").toInt(), 251);
    }

    void refusedSheetName_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("message");
        // One character over the limit of 31 for a sheet name, so the shortest length that is
        // refused.
        const QString tooLong = QString(32, QLatin1Char('x'));
        const QString veryLong = QString(200, QLatin1Char('y'));
        QTest::newRow("32 characters")
            << tooLong
            << QString("O nome da planilha \"%1\" tem mais de 31 caracteres.").arg(tooLong);
        QTest::newRow("200 characters")
            << veryLong
            << QString("O nome da planilha \"%1\" tem mais de 31 caracteres.").arg(veryLong);
        // A short name with a forbidden character gets the other message. Such names are refused
        // for the sheet, although NewFileName replaces the same characters in file names.
        QTest::newRow("slash") << "Croma/2025"
                               << "O nome da planilha \"Croma/2025\" contém um dos caracteres "
                                  "[ ] : * ? / \\.";
        QTest::newRow("brackets") << "[Croma]"
                                  << "O nome da planilha \"[Croma]\" contém um dos caracteres "
                                     "[ ] : * ? / \\.";
    }
    void refusedSheetName() {
        QFETCH(QString, caption);
        ExcelColumnList list;
        equipmentList(list);
        list.SetCaption(caption);
        ExcelExport exporter;
        Recorder recorder;
        recorder.attach(exporter);
        exporter.SetDataSet(m_data->IBrwSrc);
        exporter.SetColumns(&list);
        const QStringList before = filesIn(m_exports.path());
        try {
            exporter.GenerateSheet();
            QFAIL("the sheet name was taken");
        } catch (const AppError& error) {
            QTEST(error.Message(), "message");
        }
        // A refusal still ends with "finish", so handlers that began work on "start" get their
        // closing call. No file may be left behind either.
        QCOMPARE(recorder.events.last(), QString("finish"));
        QCOMPARE(filesIn(m_exports.path()), before);
        QVERIFY(m_opened.isEmpty());
    }

    void closedDataSetFails() {
        // Its xlsCroma is never opened. The fields can be found all the same, so the list is built
        // and the failure comes only from GenerateSheet.
        AnalysesManagerData data;
        ExcelColumnList list;
        list.SetCaption(QStringLiteral("Fechada"));
        list.AddField(data.xlsCroma->FieldByName("AAN_RELATORIO"));
        ExcelExport exporter;
        Recorder recorder;
        recorder.attach(exporter);
        exporter.SetDataSet(data.xlsCroma);
        exporter.SetColumns(&list);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, exporter.GenerateSheet());
        // The failure falls within the preparation: "start" and "finish" are both sent, but the
        // step that creates the file is not reached.
        QCOMPARE(recorder.events.first(), QString("start"));
        QCOMPARE(recorder.events.last(), QString("finish"));
        QVERIFY(!recorder.events.join(',').contains("Criando arquivo..."));
    }

    // A folder where no file can be made: the export cannot start.
    void unwritableFolder() {
        // A plain file stands where a parent folder would be needed, so "arquivo/planilhas" cannot
        // be made. This holds for an administrator too, whom a read-only folder might not stop.
        QTemporaryDir blocked;
        QFile plain(blocked.filePath("arquivo"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        ExcelExport::SetExportFolder(blocked.filePath("arquivo/planilhas"));
        // The export folder is static, so it is set back even when a check leaves the function
        // early; otherwise later exports would fail as well.
        const auto restore =
            qScopeGuard([this] { ExcelExport::SetExportFolder(m_exports.path()); });
        ExcelColumnList list;
        equipmentList(list);
        ExcelExport exporter;
        exporter.SetDataSet(m_data->IBrwSrc);
        exporter.SetColumns(&list);
        try {
            exporter.GenerateSheet();
            QFAIL("exported into a file");
        } catch (const AppError& error) {
            // Only the fixed beginning is compared; the cause after "Erro: " is left open.
            QVERIFY2(error.Message().startsWith("Não foi possível inicializar o MS-Excel. Erro: "),
                     qPrintable(error.Message()));
        }
        QVERIFY(m_opened.isEmpty());
    }

    // The command for scripts writes the sheet the editor would, and says why it could not.
    void xlsxCommand_data() {
        // Exit code 0 means a sheet was written, 1 that the client or the list was not found, and
        // 2 that the arguments do not fit, which prints the usage. An empty list of headings marks
        // the rows where no file may appear.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("headings");
        // Only the first two headings are listed; the test compares the full number of columns
        // with the field count of xlsCroma.
        const QStringList allCroma{"Criticidade", "Amostra"};
        QTest::newRow("every field")
            << QStringList{"--xlsx", "cromatografia", "--cliente", "7",
                           "--de",   "2025-01-01",    "--ate",     "2025-12-31"}
            << 0 << QString() << allCroma;
        QTest::newRow("saved list")
            << QStringList{"--xlsx", "equipamentos", "--cliente", "7", "--lista", "Séries"} << 0
            << QString() << QStringList{"Nº de Série", "Fabricante"};
        QTest::newRow("unknown client")
            << QStringList{"--xlsx", "equipamentos", "--cliente", "99"} << 1
            << QString("Cliente 99 não encontrado no banco local.") << QStringList();
        QTest::newRow("unknown list")
            << QStringList{"--xlsx", "equipamentos", "--cliente", "7", "--lista", "Nada"} << 1
            << QString("Lista \"Nada\" não encontrada em ") << QStringList();
        QTest::newRow("unknown kind") << QStringList{"--xlsx", "clientes", "--cliente", "7"} << 2
                                      << QString("uso: leitor-ensaios --xlsx") << QStringList();
        // The interval needs both ends: --de without --ate is a usage error, not an open interval.
        QTest::newRow("one date only")
            << QStringList{"--xlsx", "cromatografia", "--cliente", "7", "--de", "2025-01-01"} << 2
            << QString("uso: leitor-ensaios --xlsx") << QStringList();
    }
    void xlsxCommand() {
        QFETCH(QStringList, arguments);
        // A saved list of the equipment export.
        ExcelColumnList saved;
        saved.SetCaption("Séries");
        // The id ties the saved list to the equipment data set, and the file name below ties it to
        // the equipment export; the "saved list" row finds it through the command by its caption.
        saved.SetId("IBrwSrc");
        // Differs from the field's own heading "Série", so the sheet shows whether the saved title
        // was used.
        saved.AddField(m_data->IBrwSrc->FieldByName("AAA_SERIE"))->SetTitle("Nº de Série");
        saved.AddField(m_data->IBrwSrc->FieldByName("AAA_FABRICANTE"));
        ExcelListFile lists;
        // The folder is made first so that the list file can be saved; a folder that already
        // exists does no harm.
        QDir(m_dir->path()).mkpath("Data");
        lists.SetFileName(m_dir->file("Data/Equipamentos.xml"));
        lists.AddList(&saved);
        lists.SaveLists();

        QTemporaryDir folder;
        const QString output = folder.filePath("saida.xlsx");
        QString outText;
        QString errText;
        QTextStream out(&outText);
        QTextStream err(&errText);
        ProgramOptions options;
        // The program name comes first, as on a real command line. --saida is added to all rows,
        // so none fails for want of an output file.
        QVERIFY2(options.Parse(QStringList{"leitor-ensaios"} + arguments +
                               QStringList{"--saida", output}),
                 qPrintable(options.ErrorText()));
        // Runs within the test process, with both streams writing to strings, so messages and exit
        // code can be checked directly.
        const int code = XlsxCommand::Run(options.Parser(), out, err);
        QTEST(code, "exitCode");
        QFETCH(QString, error);
        QVERIFY2(errText.contains(error), qPrintable(errText));
        QFETCH(QStringList, headings);
        // The file exists exactly when headings are expected: a failed command must not leave a
        // sheet behind.
        QCOMPARE(QFile::exists(output), !headings.isEmpty());
        // Unlike an export through GenerateSheet, the command leaves the finished file unopened.
        QVERIFY(m_opened.isEmpty());
        if (headings.isEmpty()) {
            return;
        }
        const QJsonObject sheet = readBack(output);
        QCOMPARE(cell(sheet, "A1").value("value").toString(), headings.at(0));
        QCOMPARE(cell(sheet, "B1").value("value").toString(), headings.at(1));
        if (arguments.contains("cromatografia")) {
            QCOMPARE(sheet.value("sheets").toVariant().toStringList(), QStringList{"Croma"});
            QCOMPARE(sheet.value("columns").toInt(), m_data->xlsCroma->FieldCount());
            // The heading row and the three results of client 7; the first of them has the label
            // checked in A2.
            QCOMPARE(sheet.value("rows").toInt(), 4);
            QCOMPARE(cell(sheet, "A2").value("value").toString(), QString("Acomp. 2"));
        } else {
            QCOMPARE(sheet.value("rows").toInt(), 3);
            QCOMPARE(cell(sheet, "A2").value("value").toString(), QString("00123"));
        }
    }

    // The program's help lists the command.
    void helpListsCommand() {
        QProcess program;
        // Starts the built program itself, so this also covers the way from the command line to
        // the help text. The usage must appear in it word for word.
        program.start(QStringLiteral(QN_APP_EXECUTABLE), {QStringLiteral("--help")});
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitCode(), 0);
        QVERIFY(QString::fromUtf8(program.readAllStandardOutput()).contains(XlsxCommand::Usage()));
    }

    // One file per list and run: an existing file is never replaced.
    void newFileNames() {
        QTemporaryDir folder;
        const QDateTime moment(QDate(2025, 5, 15), QTime(10, 0));
        // The characters : and / become _, while spaces stay: "Croma: 1/2" gives "Croma_ 1_2". The
        // time is written with hyphens, since a colon is not allowed in Windows file names.
        const QString first = ExcelExport::NewFileName(folder.path(), "Croma: 1/2", moment);
        QCOMPARE(QFileInfo(first).fileName(), QString("Croma_ 1_2 2025-05-15 10-00-00.xlsx"));
        // With the first name taken on disk, the same caption and moment must give the next free
        // name, marked (2).
        QFile taken(first);
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.close();
        QCOMPARE(
            QFileInfo(ExcelExport::NewFileName(folder.path(), "Croma: 1/2", moment)).fileName(),
            QString("Croma_ 1_2 2025-05-15 10-00-00 (2).xlsx"));
    }
};

// Makes the application object before the tests run; the queued calls above go through it as qApp.
QTEST_MAIN(TestExcelExport)
#include "tst_excelexport.moc"
