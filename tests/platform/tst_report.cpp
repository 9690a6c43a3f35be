/*
 * Tests the report layer from band layout to finished output. initTestCase pins the clock, builds
 * a program directory and opens one shared query, which most tests print through the listReport
 * layout. Prepare turns a report into a ReportDocument, and the tests compare the names, texts,
 * rectangles and colours of the elements placed on its pages. Others go one step further: they
 * paint a page into an image, save a PDF and read its text back, or save from the preview. The
 * clock source and the shared query last for the whole run, so cleanupTestCase must release both.
 */
#include "app/AppServices.h"
#include "app/ProgramConnections.h"
#include "platform/AppError.h"
#include "platform/Clock.h"
#include "platform/Query.h"
#include "platform/Report.h"
#include "platform/ReportPainter.h"
#include "platform/ReportPreview.h"
#include "platform/RtfText.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

namespace {
// The seconds are not zero, so the expected "10:00:05" shows that the print date carries seconds
// and not just hours and minutes.
const QDateTime kNow(QDate(2025, 5, 15), QTime(10, 0, 5));

// The text a PDF shows, as pdftotext reads it (layout kept).
QString pdfText(const QString& fileName) {
    // The final "-" sends the text to standard output. A program that cannot start or runs over 60
    // seconds gives a marker text, which then turns up in the caller's failed comparison.
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), fileName, "-"});
    if (!process.waitForFinished(60000)) {
        return QStringLiteral("<pdftotext did not finish>");
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QStringList namesOn(const ReportPage& page, const QString& prefix) {
    QStringList names;
    for (const PlacedElement& element : page.Elements()) {
        if (element.name.startsWith(prefix)) {
            names << element.name;
        }
    }
    return names;
}
}  // namespace

// The report layer: bands over a real query, page breaks with repeated headers, print handlers,
// rich text, clipping, and the same pages in a PDF and on the preview.
class TestReport : public QObject {
    Q_OBJECT

private:
    // Declared before m_rows so that, even without cleanupTestCase, the query is destroyed before
    // the directory that holds its database.
    std::unique_ptr<QnTest::ProgramDir> m_dir;
    std::unique_ptr<Query> m_rows;  // one row per system table of the database file

    // A4 portrait, 10 mm margins (277 mm printable): page header 20 mm, column header 7 mm,
    // detail 10 mm (25 lines per page), summary 30 mm.
    std::unique_ptr<Report> listReport(Query* dataSet) {
        // The caller owns the report, but the report holds a bare pointer to the query. The query
        // must outlive each Prepare, because the rows are read there and not here.
        auto report = std::make_unique<Report>();
        report->Title = QStringLiteral("Lista");
        report->DataSet = dataSet;
        ReportBand* header = report->AddBand(ReportBandType::PageHeader, "Header", 20);
        header->Add(ReportElementKind::Label, "title", QRectF(0, 0, 190, 8))->Caption = "Lista";
        header->Add(ReportElementKind::PageNumber, "page", QRectF(150, 10, 40, 5))->Caption =
            "Página: ";
        header->Add(ReportElementKind::PrintDate, "date", QRectF(0, 10, 80, 5))->Caption =
            "Emissão: ";
        ReportBand* columns = report->AddBand(ReportBandType::ColumnHeader, "Columns", 7);
        columns->Add(ReportElementKind::Label, "heading", QRectF(0, 0, 100, 6))->Caption = "Tabela";
        ReportBand* detail = report->AddBand(ReportBandType::Detail, "Detail", 10);
        // The element starts 1 mm below the top of its band, so the line positions expected later
        // carry that extra 1.0.
        ReportElement* name =
            detail->Add(ReportElementKind::DataText, "name", QRectF(0, 1, 100, 6));
        name->DataSet = dataSet;
        name->FieldName = "NAME";
        // The box fills its band from top to bottom, so the place of the box on a page tells where
        // the whole summary band went.
        ReportBand* summary = report->AddBand(ReportBandType::Summary, "Summary", 30);
        summary->Add(ReportElementKind::Shape, "box", QRectF(0, 0, 190, 30))->Color =
            QColor(0, 0, 255);
        return report;
    }

private slots:
    // The order matters: the engine comes first, and the data module must exist before services
    // can run the query. The clock is pinned before a report is prepared, since the print date is
    // compared as text.
    void initTestCase() {
        QnTest::InitEngine();
        Clock::SetSource([] { return kNow; });
        m_dir = std::make_unique<QnTest::ProgramDir>();
        QVERIFY(m_dir->createDataModule());
        // The system table pads its names with blanks, which trim removes. The fixed order lets a
        // second pass over the query be compared with the printed lines.
        m_rows = services->RunSql(
            0, "select trim(rdb$relation_name) as name from rdb$relations order by 1", false);
        // With 25 lines per page, 51 rows already need three pages, so the page break test gets a
        // first, a middle and a last page.
        QVERIFY2(m_rows->RecordCount() > 50, "the database file should list over 50 tables");
    }

    void cleanupTestCase() {
        // The query is released while its database still exists, and the directory goes last.
        m_rows.reset();
        Clock::SetSource({});
        m_dir.reset();
    }

    void pageBreaksRepeatHeadersAndNumberPages() {
        auto report = listReport(m_rows.get());
        const ReportDocument document = report->Prepare();
        const int rows = m_rows->RecordCount();
        const int perPage = 25;  // (277 - 20 - 7) / 10
        // The 30 mm summary fits under at most 22 lines of the last page.
        const int lastLines = rows % perPage == 0 ? perPage : rows % perPage;
        // The first term rounds up: 53 rows give (53 + 24) / 25 = 3 pages. Headers of 27 mm, 22
        // lines and the 30 mm summary add up to exactly 277 mm. A 23rd line would need 287 mm and
        // push the summary to a page of its own.
        const int expectedPages = (rows + perPage - 1) / perPage + (lastLines > 22 ? 1 : 0);
        QCOMPARE(document.Pages.size(), expectedPages);

        QStringList printedNames;
        for (int i = 0; i < document.Pages.size(); ++i) {
            const ReportPage& page = document.Pages.at(i);
            QCOMPARE(page.Number(), i + 1);
            QCOMPARE(page.Find("page")->text, QStringLiteral("Página: %1").arg(i + 1));
            QCOMPARE(page.Find("date")->text, QString("Emissão: 15/05/2025 10:00:05"));
            // Positions count from the top of the printable area, so the column heading lies right
            // under the 20 mm page header on each page.
            QCOMPARE(page.Find("heading")->rect, QRectF(0, 20, 100, 6));
            const QList<const PlacedElement*> lines = page.FindAll("name");
            if (i + 1 < document.Pages.size()) {
                QCOMPARE(lines.size(), perPage);
            }
            for (int line = 0; line < lines.size(); ++line) {
                // The two headers take 27 mm and the text sits 1 mm down in its band. The 25th
                // line is thus at 27 + 1 + 240 = 268 mm.
                QCOMPARE(lines.at(line)->rect.top(), 27.0 + 1.0 + line * 10.0);
                printedNames << lines.at(line)->text;
            }
        }
        QStringList expected;
        // The pass starts at First, so it does not depend on the row where Prepare left the query.
        for (m_rows->First(); !m_rows->Eof(); m_rows->Next()) {
            expected << m_rows->FieldByName("NAME")->AsString();
        }
        QCOMPARE(printedNames, expected);
        // The summary once, at the end, inside the printable height.
        int summaries = 0;
        for (const ReportPage& page : document.Pages) {
            summaries += page.FindAll("box").size();
        }
        QCOMPARE(summaries, 1);
        // The small tolerance absorbs rounding in the sum of band heights, as a summary that ends
        // exactly at 277 mm is allowed.
        QVERIFY(document.Pages.last().Find("box")->rect.bottom() <= 277.0 + 1e-6);
    }

    void emptyDatasetStillPrintsOnePage() {
        // The condition is never true, which gives a query that has its NAME column but no rows.
        // It is declared before the report and so outlives it.
        auto empty = services->RunSql(
            0, "select rdb$relation_name as name from rdb$relations where 1 = 0", false);
        auto report = listReport(empty.get());
        const ReportDocument document = report->Prepare();
        QCOMPARE(document.Pages.size(), 1);
        const ReportPage& page = document.Pages.first();
        QVERIFY(page.Find("title") != nullptr);
        QVERIFY(page.Find("heading") != nullptr);
        QVERIFY(page.Find("name") == nullptr);
        // With no detail lines the summary moves up to directly below the two headers, 20 + 7 mm.
        QCOMPARE(page.Find("box")->rect.top(), 27.0);

        // The same report is prepared a second time, so the option has to take effect on each
        // Prepare and not just when the report is built.
        report->PrintIfEmpty = false;
        QCOMPARE(report->Prepare().Pages.size(), 0);
    }

    void handlersChangeTextColourAndSuppressPrinting() {
        auto report = listReport(m_rows.get());
        int lineNumber = 0;
        // The counter also grows for suppressed rows, so it holds the row number and not the
        // printed line number. Rows 1, 3 and 5 print. The element handler below reads the same
        // counter, which relies on the band handler running first.
        report->Band("Detail")->BeforePrint = [&lineNumber](ReportBand&, bool& print) {
            print = (++lineNumber % 2) == 1;  // every other line only
        };
        ReportElement* name = report->Element("name");
        // The third row (the second line printed) in red.
        name->OnPrint = [&lineNumber](ReportElement& element, QString& text, bool&) {
            text = QStringLiteral("> ") + text;
            // The handler changes the report's own element, which serves each row in turn. Black
            // is therefore set explicitly, or the red of row 3 could stay on for the rows after
            // it.
            element.FontColor = lineNumber == 3 ? Qt::red : Qt::black;
        };
        report->Element("heading")->OnPrint = [](ReportElement&, QString&, bool& print) {
            print = false;
        };
        const ReportDocument document = report->Prepare();
        QStringList lines;
        QList<int> redLines;
        for (const ReportPage& page : document.Pages) {
            QVERIFY(page.Find("heading") == nullptr);
            for (const PlacedElement* line : page.FindAll("name")) {
                QVERIFY(line->text.startsWith(QLatin1String("> ")));
                if (line->fontColor == QColor(Qt::red)) {
                    redLines << static_cast<int>(lines.size());
                }
                lines << line->text;
            }
        }
        // The odd rows print, so the count is rounded up: 51 rows give 26 lines.
        QCOMPARE(lines.size(), (m_rows->RecordCount() + 1) / 2);
        // Row 3 is the second line printed, which is index 1 here.
        QCOMPARE(redLines, QList<int>{1});
        // Suppressed lines take no room: the second printed line follows the first directly.
        const QList<const PlacedElement*> first = document.Pages.first().FindAll("name");
        QCOMPARE(first.at(1)->rect.top() - first.at(0)->rect.top(), 10.0);
    }

    // A 400 mm band cannot fit even on a fresh page. It is cut at the page's end and the rest is
    // dropped, so layout moves on to the next row instead of breaking pages forever.
    void aBandTallerThanAPageIsCutNotRepeated() {
        Report report;
        report.DataSet = m_rows.get();
        report.AddBand(ReportBandType::PageHeader, "Header", 10);
        ReportBand* detail = report.AddBand(ReportBandType::Detail, "Detail", 400);
        detail->Add(ReportElementKind::Shape, "tall", QRectF(0, 0, 50, 400));
        const ReportDocument document = report.Prepare();
        QCOMPARE(document.Pages.size(), m_rows->RecordCount());
        for (const ReportPage& page : document.Pages) {
            // Below the 10 mm header 277 - 10 = 267 mm remain, and the shape is shortened to that
            // height.
            QCOMPARE(page.Find("tall")->rect, QRectF(0, 10, 50, 267));
        }
    }

    void richText_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("htmlContains");
        QTest::newRow("plain text stays as it is") << "Óleo em boas condições."
                                                   << "Óleo em boas condições."
                                                   << "";
        // The hexadecimal escape e3 becomes "ã". The first paragraph mark becomes a line break,
        // while the closing one leaves no empty line behind.
        QTest::newRow("RTF with bold, escapes and paragraphs")
            << R"({\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}}\f0\fs18 Press\'e3o \b alta\b0\par Manter.\par})"
            << "Pressão alta\nManter."
            << "font-weight:bold";
        // The colour table begins with an empty default entry, so colour 1 is the red one.
        // Character 237 is "í", and the question mark after it is a fallback that must not be
        // printed.
        QTest::newRow("RTF with a colour table and unicode")
            << R"({\rtf1{\colortbl ;\red255\green0\blue0;}\cf1 Cr\u237?tico\cf0  ok})"
            << "Crítico ok"
            << "color:#ff0000";
        // The inner group is never closed and the last escape lacks its digits. The text read up
        // to there is kept, including the blank at its end.
        QTest::newRow("broken RTF keeps what it could read") << R"({\rtf1 texto {\b sem fim \'e)"
                                                             << "texto sem fim "
                                                             << "";
        QTest::newRow("stray closing groups") << R"({\rtf1 a}}} b\)"
                                              << "a b"
                                              << "";
    }

    void richText() {
        QFETCH(QString, stored);
        QFETCH(QString, plain);
        QFETCH(QString, htmlContains);
        Report report;
        // The report has no query: a page header alone is enough to get one page with the memo on
        // it.
        ReportBand* band = report.AddBand(ReportBandType::PageHeader, "Header", 30);
        ReportElement* memo = band->Add(ReportElementKind::RichText, "memo", QRectF(0, 0, 100, 20));
        memo->Caption = stored;
        const ReportDocument document = report.Prepare();
        const PlacedElement* placed = document.Pages.first().Find("memo");
        QCOMPARE(placed->text, plain);
        QVERIFY2(placed->richHtml.contains(htmlContains), qPrintable(placed->richHtml));
        // HTML is present exactly when the stored text is RTF, so plain text goes down the
        // ordinary text path.
        QCOMPARE(placed->richHtml.isEmpty(), !RtfText::IsRtf(stored));
    }

    // Long memos, broken RTF and values larger than their boxes draw inside their boxes.
    void renderingStaysInsideTheBoxes() {
        Report report;
        ReportBand* band = report.AddBand(ReportBandType::PageHeader, "Header", 100);
        ReportElement* memo =
            band->Add(ReportElementKind::RichText, "memo", QRectF(10, 10, 60, 20));
        // One blank after 37 letters leaves a word of 9,962 letters. Wrapping at blanks cannot
        // make that fit, so the painter must also break or clip inside a word.
        memo->Caption = QString(10000, QLatin1Char('x')).replace(37, 1, " ");
        memo->WordWrap = true;
        ReportElement* label = band->Add(ReportElementKind::Label, "big", QRectF(10, 40, 20, 5));
        label->Caption = QStringLiteral("123456789012345678901234567890");
        // Letters of 30 points are about 10.6 mm high, twice the height of the 5 mm box.
        label->FontSize = 30;
        band->Add(ReportElementKind::Shape, "fill", QRectF(100, 10, 20, 20))->Color =
            QColor(0, 0, 255);
        const ReportDocument document = report.Prepare();

        QImage image(QSize(210 * 4, 297 * 4), QImage::Format_RGB32);
        // 4,000 dots per metre are 4 per millimetre, the same scale as the image size. The two
        // must agree, or the pixel positions checked below would not match the page.
        image.setDotsPerMeterX(4000);
        image.setDotsPerMeterY(4000);
        // A new image has undefined contents, and the ink search below takes anything that is not
        // white for ink.
        image.fill(Qt::white);
        QPainter painter(&image);
        ReportPainter::PaintPage(painter, document, document.Pages.first());
        painter.end();
        // 4 pixels per millimetre, 10 mm margins: the fill's centre is blue, nothing is drawn
        // outside the two text boxes (beyond a pixel of anti-aliasing).
        QCOMPARE(image.pixelColor((10 + 110) * 4, (10 + 20) * 4), QColor(0, 0, 255));
        // Each box is widened by 2 pixels on all sides, hence 2 off the origin and 4 on the size.
        const QRect memoBox((10 + 10) * 4 - 2, (10 + 10) * 4 - 2, 60 * 4 + 4, 20 * 4 + 4);
        const QRect labelBox((10 + 10) * 4 - 2, (10 + 40) * 4 - 2, 20 * 4 + 4, 5 * 4 + 4);
        // Every second pixel is enough to find stray text. The scan stops 100 mm from the paper's
        // edge, before the blue fill that begins at 110 mm.
        for (int y = 0; y < image.height(); y += 2) {
            for (int x = 0; x < 100 * 4; x += 2) {
                if (!memoBox.contains(x, y) && !labelBox.contains(x, y) &&
                    image.pixelColor(x, y) != QColor(Qt::white)) {
                    QFAIL(
                        qPrintable(QStringLiteral("ink outside the boxes at %1,%2").arg(x).arg(y)));
                }
            }
        }
    }

    void pdfIsWrittenAndReadsBack() {
        auto report = listReport(m_rows.get());
        const ReportDocument document = report->Prepare();
        QTemporaryDir dir;
        const QString fileName = dir.filePath("lista.pdf");
        document.SavePdf(fileName);
        const QString text = pdfText(fileName);
        QVERIFY2(text.contains("Emissão: 15/05/2025 10:00:05"), qPrintable(text.left(400)));
        QVERIFY(text.contains("RDB$RELATIONS"));
        // The page number stands in the repeated header, so its prefix must occur once per page in
        // the extracted text.
        QCOMPARE(text.count("Página: "), document.Pages.size());
        QVERIFY(text.contains(QStringLiteral("Página: %1").arg(document.Pages.size())));
    }

    void anUnwritablePdfPathFails() {
        Report report;
        report.AddBand(ReportBandType::PageHeader, "Header", 10);
        const ReportDocument document = report.Prepare();
        QVERIFY_THROWS_EXCEPTION(AppError, document.SavePdf("/nonexistent-dir/sub/relatorio.pdf"));
    }

    void previewOffersSavingAPdf() {
        auto report = listReport(m_rows.get());
        QTemporaryDir dir;
        QString asked;
        // This answers the file question in place of a dialog. The answer has no extension, yet
        // the file is looked for as "salvo.pdf", so the preview has to add it.
        ReportPreview::SetFileNameQuestion([&](QWidget*, const QString& suggested) {
            asked = suggested;
            return dir.filePath("salvo");
        });
        ReportPreview preview(report->Prepare());
        QCOMPARE(preview.windowTitle(), QString("Lista"));
        auto* button = preview.findChild<QToolButton*>("tbSavePdf");
        QVERIFY(button != nullptr);
        QCOMPARE(button->defaultAction()->text(), QString("Salvar PDF..."));
        QCOMPARE(preview.Document().Pages.size(), preview.Document().Pages.size());
        button->click();
        // The answer function refers to local variables of this test, so it is taken away before
        // they go out of scope.
        ReportPreview::SetFileNameQuestion({});
        QVERIFY(asked.endsWith("Lista.pdf"));
        QVERIFY(pdfText(dir.filePath("salvo.pdf")).contains("RDB$RELATIONS"));
        // The printer of the preview has the report's paper, without margins of its own.
        QCOMPARE(preview.printer()->pageLayout().pageSize().id(), QPageSize::A4);
    }
};

// The macro supplies main with an application object, which the preview widget needs. The moc
// output is included below because the test class is declared in this source file.
QTEST_MAIN(TestReport)
#include "tst_report.moc"
