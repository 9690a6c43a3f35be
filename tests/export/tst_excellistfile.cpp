/*
 * Checks that a collection of export lists survives its trip to XML and back, and how loading
 * treats odd or broken files. The tests either build lists in memory and save them, or write XML
 * by hand and load it, then compare the bytes or the loaded columns. The columns are bound to
 * fields of one query, which is opened once and shared by the whole run, so the engine and the
 * data module have to exist before it. The file has the same path in each test and is removed
 * before the next one starts.
 */
#include "app/AppServices.h"
#include "export/ExcelColumn.h"
#include "export/ExcelColumnEnumerator.h"
#include "export/ExcelColumnList.h"
#include "export/ExcelExport.h"
#include "export/ExcelListFile.h"
#include "platform/AppError.h"
#include "platform/Query.h"
#include "results/AnalysesManagerData.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// A failed open ends this helper only: by default the test is marked as failed but its caller goes
// on. The bytes are on disk when the function returns, because the destructor of the file closes
// it.
void writeFile(const QString& fileName, const QByteArray& bytes) {
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// An empty array stands for an empty file and for one that cannot be opened alike, so a missing
// file shows up as a failed comparison.
QByteArray readFile(const QString& fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A column element as the file stores it.
QByteArray columnXml(const QByteArray& fieldName, const QByteArray& fontSize = "8",
                     const QByteArray& titleBold = "-1") {
    // The type "Memo" and the size 999 contradict the real fields on purpose: a loaded column that
    // shows them took them from the file. The font size and the heading's bold are passed as text
    // so that a test can put a word where a number belongs. The byte \xed is "í" in Latin-1.
    return "    <column>\n"
           "      <displaylabel>T\xedtulo de " +
           fieldName +
           "</displaylabel>\n"
           "      <fieldlabel>x</fieldlabel>\n"
           "      <fieldname>" +
           fieldName +
           "</fieldname>\n"
           "      <displaytype>Memo</displaytype>\n"
           "      <numberformat>#.##0,0</numberformat>\n"
           "      <size>999</size>\n"
           "      <font><name>Arial</name><size>" +
           fontSize +
           "</size><bold>0</bold><italic>-1</italic><underline>1</underline></font>\n"
           "      <titlefont><name>Verdana</name><size>9</size><bold>" +
           titleBold +
           "</bold><italic>0</italic><underline>0</underline></titlefont>\n"
           "    </column>\n";
}

// Frees the lists that LoadLists creates, also when a failed check leaves the test early. It must
// not be used where AddList was given a list on the stack, as the saving tests do, since that list
// would be deleted too.
struct OwnedLists {
    ExcelListFile persist;
    // The body runs before the member is destroyed, so the collection can still be walked here.
    ~OwnedLists() {
        for (ExcelColumnList* list : persist) {
            delete list;
        }
    }
};

}  // namespace

// The export lists in their XML file: the exact document, the round trip, and what loading does
// with names in other letter cases, missing fields and bad files.
class TestExcelListFile : public QObject {
    Q_OBJECT

private:
    // Declared before the data so that it is destroyed after it.
    std::unique_ptr<QnTest::ProgramDir> m_dir;
    std::unique_ptr<AnalysesManagerData> m_data;
    QTemporaryDir m_folder;

    QString fileName() const { return m_folder.filePath("Equipamentos.xml"); }

private slots:
    // The order matters: the engine comes first, then the program directory with its data module,
    // and only then the queries that work on them.
    void initTestCase() {
        QnTest::InitEngine();
        m_dir = std::make_unique<QnTest::ProgramDir>();
        QVERIFY(m_dir->createDataModule());
        m_data = std::make_unique<AnalysesManagerData>();
        // Stays open for the whole run, because the tests take its fields by name and pass it to
        // LoadLists.
        m_data->IBrwSrc->Open();
    }

    // The queries go while the program directory still exists; the directory itself lasts as long
    // as the test object.
    void cleanupTestCase() { m_data.reset(); }

    // Runs before each test and each data row, so a file left by one case cannot feed the next.
    void init() { QFile::remove(fileName()); }

    // The document of one list with the column of AAA_SERIE, character by character (Latin-1).
    void documentFormat() {
        ExcelColumnList list;
        list.SetId("IBrwSrc");
        list.SetCaption("Lista Excel 0");
        // Nothing else is set on the column, so the headings, type, format, size and both fonts in
        // the expected text are what AddField fills in.
        list.AddField(m_data->IBrwSrc->FieldByName("AAA_SERIE"));
        ExcelListFile persist;
        persist.SetFileName(fileName());
        persist.AddList(&list);
        persist.SaveLists();
        // True is written as -1 and false as 0: of the six style flags of a new column only the
        // heading's bold is on.
        const QString expected = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n"
            "<lists>\n"
            "  <list id=\"IBrwSrc\" caption=\"Lista Excel 0\">\n"
            "    <column>\n"
            "      <displaylabel>Série</displaylabel>\n"
            "      <fieldlabel>Série</fieldlabel>\n"
            "      <fieldname>AAA_SERIE</fieldname>\n"
            "      <displaytype>Texto</displaytype>\n"
            "      <numberformat>@</numberformat>\n"
            "      <size>25</size>\n"
            "      <font>\n"
            "        <name>Tahoma</name>\n"
            "        <size>8</size>\n"
            "        <bold>0</bold>\n"
            "        <italic>0</italic>\n"
            "        <underline>0</underline>\n"
            "      </font>\n"
            "      <titlefont>\n"
            "        <name>Tahoma</name>\n"
            "        <size>8</size>\n"
            "        <bold>-1</bold>\n"
            "        <italic>0</italic>\n"
            "        <underline>0</underline>\n"
            "      </titlefont>\n"
            "    </column>\n"
            "  </list>\n"
            "</lists>\n");
        // Compared as bytes, so indentation, line ends and the one-byte "é" all count.
        QCOMPARE(readFile(fileName()), expected.toLatin1());
    }

    // Accented headings and captions, formats and fonts come back as they were saved.
    void roundTrip() {
        ExcelColumnList first;
        first.SetId("IBrwSrc");
        // Quotes, an ampersand and angle brackets have to be escaped, because the caption is
        // stored in an attribute.
        first.SetCaption("Relação \"Técnica\" & <Série>");
        ExcelColumn* serie = first.AddField(m_data->IBrwSrc->FieldByName("AAA_SERIE"));
        serie->SetTitle("Nº Série – ç");
        ExcelColumn* volume = first.AddField(m_data->IBrwSrc->FieldByName("AAA_VOL"));
        volume->SetNumberFormat("#.##0,0");
        volume->DataFont = {.name = "Arial", .size = 12, .italic = true, .underline = true};
        // Shares its id with the first list and has no columns: neither may merge it with the
        // other or drop it.
        ExcelColumnList second;
        second.SetId("IBrwSrc");
        second.SetCaption("Vazia");
        ExcelListFile saved;
        saved.SetFileName(fileName());
        saved.AddList(&first);
        saved.AddList(&second);
        saved.SaveLists();
        // "º", "é" and "ç" exist in Latin-1 and are written as single bytes. The dash does not, so
        // it becomes a numeric reference: U+2013 is 8211 in decimal.
        QVERIFY(readFile(fileName())
                    .contains("<displaylabel>N\xba S\xe9rie &#8211; \xe7</displaylabel>"));

        OwnedLists loaded;
        loaded.persist.SetFileName(fileName());
        // The result is the number of lists read, with or without columns.
        QCOMPARE(loaded.persist.LoadLists(m_data->IBrwSrc), 2);
        ExcelColumnList* list = loaded.persist.At(0);
        QCOMPARE(list->Caption(), first.Caption());
        QCOMPARE(list->Id(), QString("IBrwSrc"));
        QCOMPARE(list->Count(), 2);
        QCOMPARE(list->At(0)->Title(), QString("Nº Série – ç"));
        // Compares pointers: the column is bound to the query's own field object, not to a copy.
        QCOMPARE(list->At(0)->BoundField(), m_data->IBrwSrc->FieldByName("AAA_SERIE"));
        QCOMPARE(list->At(1)->NumberFormat(), QString("#.##0,0"));
        QCOMPARE(list->At(1)->DataFont, volume->DataFont);
        QCOMPARE(list->At(1)->TitleFont, volume->TitleFont);
        QCOMPARE(loaded.persist.At(1)->Caption(), QString("Vazia"));
        QCOMPARE(loaded.persist.At(1)->Count(), 0);
    }

    // Field names in any letter case; names the query lacks are skipped, the order kept; type and
    // size come from the field; styles stored off do not take away the heading's bold.
    void loadBindsByName() {
        // Three columns go in and two come out, since NAO_EXISTE is no field of the query. The
        // second list loses its only column the same way but is still loaded.
        writeFile(fileName(),
                  "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<lists>\n"
                  "  <list id=\"IBrwSrc\" caption=\"A\">\n" +
                      columnXml("aaa_fabricante") + columnXml("NAO_EXISTE") +
                      columnXml("Aaa_Serie", "8", "0") + "  </list>\n  <list caption=\"A\">\n" +
                      columnXml("NADA") + "  </list>\n</lists>\n");
        OwnedLists loaded;
        loaded.persist.SetFileName(fileName());
        QCOMPARE(loaded.persist.LoadLists(m_data->IBrwSrc), 2);
        ExcelColumnList* list = loaded.persist.At(0);
        QCOMPARE(list->Count(), 2);
        QCOMPARE(list->At(0)->BoundField()->FieldName(), QString("AAA_FABRICANTE"));
        QCOMPARE(list->At(1)->BoundField()->FieldName(), QString("AAA_SERIE"));
        // The heading is the text of the file, with the letter case it has there, while the bound
        // field reports its own name.
        QCOMPARE(list->At(1)->Title(), QString("Título de Aaa_Serie"));
        // The field wins over the stored "Memo" and 999, but the number format is kept from the
        // file.
        QCOMPARE(list->At(1)->DataTypeName(), QString("Texto"));
        QCOMPARE(list->At(1)->Size(), 25);
        QCOMPARE(list->At(1)->NumberFormat(), QString("#.##0,0"));
        // Italic is stored as -1 and underline as 1, and both read as true.
        QCOMPARE(
            list->At(1)->DataFont,
            (ExcelColumn::Font{.name = "Arial", .size = 8, .italic = true, .underline = true}));
        QCOMPARE(list->At(1)->TitleFont,
                 (ExcelColumn::Font{.name = "Verdana", .size = 9, .bold = true}));
        // Same caption twice: two lists; a missing id reads as empty.
        QCOMPARE(loaded.persist.At(1)->Caption(), QString("A"));
        QCOMPARE(loaded.persist.At(1)->Id(), QString());
        QCOMPARE(loaded.persist.At(1)->Count(), 0);
    }

    void emptyCollectionDeletesFile() {
        // The file has to exist first, or its absence after saving would prove nothing.
        writeFile(fileName(), "<lists/>");
        ExcelListFile persist;
        persist.SetFileName(fileName());
        persist.SaveLists();
        QVERIFY(!QFile::exists(fileName()));
        // A missing file gives no lists and no error, unlike a file name that was never set.
        QCOMPARE(persist.LoadLists(m_data->IBrwSrc), 0);
    }

    // An empty message means that any AppError will do. The last column is the number of lists
    // left in the collection after the failure.
    void badInput_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("listsLoaded");
        QTest::newRow("not xml") << QByteArray("Série;Fabricante\n") << QString() << 0;
        // The list has already begun when the text breaks off, yet none is loaded: a document that
        // is not well formed yields nothing.
        QTest::newRow("cut short")
            << QByteArray("<lists><list caption=\"A\"><column>") << QString() << 0;
        // The bad size is in list B, and the count is still 2: a list joins the collection before
        // its columns are read.
        QTest::newRow("font size")
            << QByteArray("<lists><list caption=\"A\"></list><list caption=\"B\">" +
                          columnXml("AAA_SERIE", "grande") + "</list></lists>")
            << QString("'grande' is not a valid integer value") << 2;
        QTest::newRow("style") << QByteArray("<lists><list caption=\"A\">" +
                                             columnXml("AAA_SERIE", "8", "talvez") +
                                             "</list></lists>")
                               << QString("'talvez' is not a valid boolean value") << 1;
        // The document is well formed but far too deep; it has to end in an AppError and not
        // exhaust the stack.
        QTest::newRow("nested 100,000 levels deep")
            << QByteArray("<lists>") + QByteArray("<a>").repeated(100000) +
                   QByteArray("</a>").repeated(100000) + QByteArray("</lists>")
            << QString() << 0;
    }
    void badInput() {
        QFETCH(QByteArray, content);
        writeFile(fileName(), "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n" + content);
        OwnedLists loaded;
        loaded.persist.SetFileName(fileName());
        try {
            loaded.persist.LoadLists(m_data->IBrwSrc);
            // Reached only when nothing was thrown; it ends the test at once.
            QFAIL("a bad file was loaded");
        } catch (const AppError& error) {
            QFETCH(QString, message);
            if (!message.isEmpty()) {
                QCOMPARE(error.Message(), message);
            }
        }
        // Lists read before the error stay in the collection, and OwnedLists frees them.
        QTEST(loaded.persist.Count(), "listsLoaded");
    }

    void noFileName() {
        ExcelListFile persist;
        QVERIFY_THROWS_EXCEPTION(AppError, persist.LoadLists(m_data->IBrwSrc));
        try {
            // The macro above keeps the exception to itself, so the call is repeated to read the
            // message.
            persist.LoadLists(m_data->IBrwSrc);
        } catch (const AppError& error) {
            QCOMPARE(error.Message(), QString("É necessário fornecer o nome do arquivo!"));
        }
    }

    // Without a "lists" element the last top-level element is searched.
    void otherRoot() {
        // The XML comment is a top-level node too but not an element, so the search ends at
        // "colecao".
        writeFile(fileName(),
                  "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<!-- listas -->\n<colecao>"
                  "<list caption=\"B\">" +
                      columnXml("AAA_SERIE") + "</list></colecao>\n");
        OwnedLists loaded;
        loaded.persist.SetFileName(fileName());
        QCOMPARE(loaded.persist.LoadLists(m_data->IBrwSrc), 1);
        QCOMPARE(loaded.persist.At(0)->Count(), 1);
    }
};

QTEST_MAIN(TestExcelListFile)
#include "tst_excellistfile.moc"
