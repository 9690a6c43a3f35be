/*
 * Tests the printed reports against a database filled by importing laboratory files. A Manager
 * activates a client and opens its datasets. The helpers select an equipment and a result, a form
 * or history report is produced from those rows, and the placed elements are compared by name.
 * Further tests open previews through the windows' print actions and run the PDF command. The
 * active client, the clock and the imported rows are shared by the whole run, so a Manager has to
 * be created after the import it depends on and used before another client is activated.
 */
#include "app/AppServices.h"
#include "app/ProgramConnections.h"
#include "browse/AnalysesManager.h"
#include "browse/ChromatographyDetailWindow.h"
#include "browse/OilTestDetailWindow.h"
#include "platform/AppError.h"
#include "platform/Clock.h"
#include "platform/Field.h"
#include "platform/Query.h"
#include "platform/ReportPreview.h"
#include "platform/ReportTextFit.h"
#include "reports/ChromatographyForm.h"
#include "reports/ChromatographyHistoryReport.h"
#include "reports/EquipmentListReport.h"
#include "reports/OilTestForm.h"
#include "reports/OilTestHistoryReport.h"
#include "reports/ReportCommand.h"
#include "results/AnalysesManagerData.h"
#include "results/OilTestLimits.h"
#include "start/ProgramOptions.h"
#include "support/TestSupport.h"
#include "sync/FileImport.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {
// The fixed time of printing, which the forms show as "15/05/2025 10:00:00".
const QDateTime kNow(QDate(2025, 5, 15), QTime(10, 0));
// The colours expected for criticality, on the form subtitles as well as on the history markers.
// Black stands for a subtitle left uncoloured.
const QColor kDefault(Qt::black);
const QColor kGreen(0, 128, 0);
const QColor kYellow(255, 255, 0);
const QColor kOrange(255, 128, 0);
const QColor kRed(255, 0, 0);

// The manager's datasets of one client over every date, as the manager holds them.
struct Manager {
    // The constructor makes its client the active one in the shared services. A second Manager
    // therefore changes the active client under the first, and tests with two of them finish with
    // the first before they create the next.
    AnalysesManagerData data;
    explicit Manager(int client, const QDate& from = QDate(1800, 1, 1),
                     const QDate& to = QDate(2800, 12, 31)) {
        // The client is activated before the equipment query is opened, and the date filter comes
        // last, once there are open rows to work on.
        services->Info.Activate(client, QStringLiteral("Cliente"), QString());
        data.ChangeInterval(QDateTime(from, QTime(0, 0)), QDateTime(to, QTime(0, 0)));
        // Sorting by serial number gives the equipment list the fixed order that its tests
        // compare.
        data.IBrwSrc->SetSortedFields(QStringLiteral("AAA_SERIE"));
        data.IBrwSrc->Open();
        data.ApplyDateFilter();
    }
    void select(const QString& serie) {
        // Errors are thrown because QVERIFY can return only from a void function, and some callers
        // return a document. Stopping here also keeps a report from being made for whatever row
        // happened to be current.
        if (!data.IBrwSrc->Locate(QStringLiteral("AAA_SERIE"), serie, false)) {
            throw AppError(QStringLiteral("no equipment ") + serie);
        }
    }
    void selectResult(Query* results, const QString& field, const QString& serie,
                      const QString& report) {
        // The equipment comes first, because the result datasets hold the results of the selected
        // equipment. Looking for the report number before that would search another equipment's
        // rows.
        select(serie);
        if (!results->Locate(field, report, false)) {
            throw AppError(QStringLiteral("no result ") + report);
        }
    }
};

QString textOf(const ReportPage& page, const QString& name) {
    // An element that was not printed yields a marker with its name instead of a null pointer
    // access, so the failed comparison says which element is absent. An element printed with empty
    // text stays distinct from that.
    const PlacedElement* element = page.Find(name);
    return element != nullptr ? element->text : QStringLiteral("<not printed: %1>").arg(name);
}

QString pdfText(const QString& fileName) {
    QProcess process;
    // The dash as output name sends the text to standard output. The wait is limited to 60
    // seconds, and a failed run shows up as text the caller does not find.
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), fileName, "-"});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Runs `look` on the first report preview that opens, then closes it.
class PreviewCatcher {
public:
    // A modal preview runs its own event loop inside the action's trigger call, so the test cannot
    // go on until it closes. The timer keeps ticking in that inner loop, finds the preview and
    // rejects it. The catcher must therefore exist before the action is triggered, and it handles
    // a single preview.
    explicit PreviewCatcher(std::function<void(ReportPreview*)> look) : m_look(std::move(look)) {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* preview = qobject_cast<ReportPreview*>(QApplication::activeModalWidget());
            // Other modal widgets are left alone. Once a preview has been handled, later ticks do
            // nothing.
            if (preview == nullptr || seen > 0) {
                return;
            }
            // The count goes up before the callback runs, so a tick that arrives during the
            // callback does not handle the same preview twice.
            ++seen;
            m_look(preview);
            preview->reject();
        });
        m_timer.start();
    }
    // Stays 0 when no preview opened, which lets a test tell that case from a preview with wrong
    // contents.
    int seen = 0;

private:
    std::function<void(ReportPreview*)> m_look;
    QTimer m_timer;
};

// Lines of the laboratory's file for `count` equipment of client 9, or `count` results of one.
QString generatedImport(int equipment, int results) {
    QString text;
    QTextStream out(&text);
    // Writes the sample row to which a result row refers: its id must equal the "amostra" value of
    // the result written after it. The serial number is what ties several samples to one
    // equipment.
    const auto sample = [&out](int id, const QString& serie, const QString& kind) {
        out << "Insert into tb_entrada_amostra (numeroid, data, fluido, ensaio, numeroserie, "
               "equipamento, fabricante, local, potencia, tensao, amostragem, volume, unidpot, "
               "tag, temp_amb, temp_oleo, temp_oleo_amostra, umidade_rel_ar, categoria, ano, "
               "observacoesRelatorio, clienteid) values ("
            << id << ", '2025-01-10', 'Oleo Mineral', '" << kind << "', '" << serie
            << "', 'Transformador', 'WEG', 'SE Sul', '75', 13.8, '2025-01-05', 500, 'kVA', 'T', "
               "25, 60, 55, 40, 'A', '2001', 'obs', '9');\r\n";
    };
    // The file begins by emptying the tables it fills, then adds client 9. Later tests print
    // client 7 again, so importing this file must leave the stored results of other clients alone.
    out << "Delete from tbclientes;\r\nDelete from tb_entrada_amostra;\r\n"
           "Delete from tb_cromatografia;\r\nDelete from tb_fisico_quimico;\r\n"
           "Delete from tb_cromatografia_hist;\r\nDelete from tbfuncionarios;\r\n"
           "Delete from tb_fisico_quimico_x;\r\n"
           "Insert into tbclientes (codigo, empresa, cnpj, tag_caption) values ('9', 'Nove', "
           "'11.111.111/0001-11', null);\r\n";
    // Each round adds one equipment with one result. Serial numbers are padded to three digits,
    // from E000 to E079 for 80, so their text order is also their numeric order.
    for (int i = 0; i < equipment; ++i) {
        sample(90000 + i, QStringLiteral("E%1").arg(i, 3, 10, QLatin1Char('0')),
               QStringLiteral("Cromatografia"));
        out << "Insert into tb_cromatografia (amostra, dt_ensaio, relatorio, dt_relatorio, "
               "hidrogenio, oxigenio, nitrogenio, metano, monoxido, dioxido, etileno, etano, "
               "acetileno, diagnostico, recomendacao, criticidade, ideng) values ("
            << 90000 + i << ", '2025-02-01', 'L" << i << "', '2025-02-01', 1, 2, 3, 4, 5, 6, 7, 8, "
            << "9, 'd', 'r', '1', '');\r\n";
    }
    // All these results share the serial number LONGO, which adds one equipment to those above.
    // Ids start at 95000 to stay apart from the ones starting at 90000, which holds for up to
    // 5,000 equipment.
    for (int i = 0; i < results; ++i) {
        sample(95000 + i, QStringLiteral("LONGO"), QStringLiteral("Cromatografia"));
        // Results lie a week apart, so no two share a date: number 99 falls 693 days after the
        // first, on 24 November 2016. Hydrogen is the running number and criticality cycles from 0
        // to 4.
        const QDate date = QDate(2015, 1, 1).addDays(7 * i);
        out << "Insert into tb_cromatografia (amostra, dt_ensaio, relatorio, dt_relatorio, "
               "hidrogenio, oxigenio, nitrogenio, metano, monoxido, dioxido, etileno, etano, "
               "acetileno, diagnostico, recomendacao, criticidade, ideng) values ("
            << 95000 + i << ", '" << date.toString("yyyy-MM-dd") << "', 'H" << i << "', '"
            << date.toString("yyyy-MM-dd") << "', " << i << ", 2, 3, 4, 5, 6, 7, 8, 9, 'd', 'r', '"
            << (i % 5) << "', '');\r\n";
    }
    return text;
}

// Client 11 with values as long as the laboratory's fields hold: a 40-character name, one
// equipment with a 60-character maker and an 80-character substation, one chromatography and one
// physico-chemical result with 2,000-character diagnoses.
const QString kLongClient = QStringLiteral("Companhia Paulista de Força e Luz do Oeste").left(40);
// left() shortens a text but does not lengthen it, so the literals must be long enough by
// themselves. The 61 characters here are cut to 60, and equipmentListWrapsLongValues checks the
// final lengths.
const QString kLongMaker =
    QStringLiteral("Fábrica de Transformadores e Equipamentos Elétricos do Sul SA").left(60);
const QString kLongSubstation =
    QStringLiteral(
        "Subestação Abaixadora de Tensão da Unidade Industrial de Campinas Norte Bloco 2B")
        .left(80);

// The sentence has 52 characters, so 39 repetitions give 2,028, which are then cut to exactly
// 2,000. The blanks in it leave room for wrapping, so the text tests the box height more than its
// width.
QString longDiagnosis() {
    QString text;
    while (text.size() < 2000) {
        text += QStringLiteral("Concentração de gases combustíveis acima do típico; ");
    }
    return text.left(2000);
}

QString longValuesImport() {
    QString text;
    QTextStream out(&text);
    // Both samples carry the serial number LONGA-01, so they become one equipment with one result
    // of each kind. The sample kind has to match the result table filled for the same id.
    const auto sample = [&out](int id, const QString& kind) {
        out << "Insert into tb_entrada_amostra (numeroid, data, fluido, ensaio, numeroserie, "
               "equipamento, fabricante, local, potencia, tensao, amostragem, volume, unidpot, "
               "tag, temp_amb, temp_oleo, temp_oleo_amostra, umidade_rel_ar, categoria, ano, "
               "observacoesRelatorio, clienteid) values ("
            << id << ", '2025-01-10', 'Óleo Mineral Naftênico', '" << kind
            << "', 'LONGA-01', 'Regulador de Tensão Monofásico', '" << kLongMaker << "', '"
            << kLongSubstation << "', '100000', 230, '2025-01-05', 52751, 'kVA', "
            << "'PATRIMONIO-0001-ABC', 25, 60, 55, 40, 'A', '2001', '" << longDiagnosis()
            << "', '11');\r\n";
    };
    // The client also gets its own tag caption, so a longer heading is part of the layout being
    // checked.
    out << "Delete from tbclientes;\r\nDelete from tb_entrada_amostra;\r\n"
           "Delete from tb_cromatografia;\r\nDelete from tb_fisico_quimico;\r\n"
           "Delete from tb_cromatografia_hist;\r\nDelete from tbfuncionarios;\r\n"
           "Delete from tb_fisico_quimico_x;\r\n"
           "Insert into tbclientes (codigo, empresa, cnpj, tag_caption) values ('11', '"
        << kLongClient << "', '11.111.111/0001-11', 'Nº Patrimônio');\r\n";
    sample(97001, QStringLiteral("Cromatografia"));
    // Large gas values make the numbers wide too, and the diagnosis and the recommendation each
    // get the full 2,000 characters.
    out << "Insert into tb_cromatografia (amostra, dt_ensaio, relatorio, dt_relatorio, "
           "hidrogenio, oxigenio, nitrogenio, metano, monoxido, dioxido, etileno, etano, "
           "acetileno, diagnostico, recomendacao, criticidade, ideng) values (97001, "
           "'2025-02-01', 'CR-LONGO', '2025-02-01', 1234.5, 23456.7, 70000, 160, 987.6, 12345.6, "
           "45.6, 78.9, 1.2, '"
        << longDiagnosis() << "', '" << longDiagnosis() << "', '4', '');\r\n";
    sample(97002, QStringLiteral("Físico-Químico"));
    // The two long texts stand apart in the column list, with the PCB content between them, so the
    // values must keep that order.
    out << "Insert into tb_fisico_quimico (numeroamostra, ensaio, numerorelatorio, datarelatorio, "
           "cor, densidade, teor_agua, rigidez1, rigidez2, acidez, tensaointerfacial, "
           "fatorpotencia, parecer, teor_pcb, recomendacao, tensao_lida, criticidade, ideng) "
           "values (97002, '2025-02-01', 'FQ-LONGO', '2025-02-01', 7.5, 0.8765, 150, 22, 34, "
           "0.35, 14, 12.5, '"
        << longDiagnosis() << "', 1234.5, '" << longDiagnosis() << "', 30, '4', '');\r\n";
    return text;
}

// What a reader sees wrong on a page: a text that does not fit its box, or two texts on top of
// each other.
QStringList layoutFaults(const ReportPage& page) {
    // Works in two passes: the first checks each text against its own box and collects it, the
    // second compares the collected texts pair by pair. An empty result means that the page reads
    // well.
    QStringList faults;
    QList<const PlacedElement*> texts;
    for (const PlacedElement& element : page.Elements()) {
        // Drawings and empty texts are skipped. A frame or a shaded background lies under texts on
        // purpose and would otherwise count as an overlap.
        if (element.kind == ReportElementKind::Shape || element.kind == ReportElementKind::Line ||
            element.kind == ReportElementKind::Image || element.kind == ReportElementKind::Chart ||
            element.text.isEmpty()) {
            continue;
        }
        if (!ReportTextFit::Fits(element)) {
            faults << QStringLiteral("%1 does not fit: %2").arg(element.name, element.text);
        }
        // A text that does not fit is still collected, so a single run reports both its size and
        // its overlaps.
        texts << &element;
    }
    for (qsizetype i = 0; i < texts.size(); ++i) {
        // Starting at i + 1 compares each pair once and no text with itself: three texts give
        // three comparisons.
        for (qsizetype j = i + 1; j < texts.size(); ++j) {
            // The ink is limited to the element's box, since text is not drawn outside it. Boxes
            // may therefore overlap as long as the visible letters in them do not touch.
            const QRectF first = ReportTextFit::InkRect(*texts[i]).intersected(texts[i]->rect);
            const QRectF second = ReportTextFit::InkRect(*texts[j]).intersected(texts[j]->rect);
            if (first.intersects(second)) {
                faults << QStringLiteral("%1 overlaps %2").arg(texts[i]->name, texts[j]->name);
            }
        }
    }
    return faults;
}
}  // namespace

// The printed reports on a real database file: the chromatography and physico-chemical forms,
// the history reports, the equipment list, the manager's and detail windows' print actions and
// the command that writes PDFs, all read back through their placed elements.
class TestReports : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QnTest::ProgramDir> m_dir;
    // Lets the tests that need the long values share one import, whichever of them runs first.
    bool m_longImported = false;

    // Puts the manager on the wanted result and produces its form. The history query is local and
    // gone on return, so the document must hold its texts by itself.
    static ReportDocument cromato(Manager& m, const QString& serie, const QString& report) {
        m.selectResult(m.data.Croma, QStringLiteral("AAN_RELATORIO"), serie, report);
        Query history(connections->fbConn);
        return ChromatographyForm::Produce(m.data.IBrwSrc, m.data.Croma, history);
    }

    // The counterpart of cromato for the physico-chemical results. Its extra query is likewise
    // gone when the document is returned.
    static ReportDocument fisico(Manager& m, const QString& serie, const QString& report) {
        m.selectResult(m.data.Fisico, QStringLiteral("AAO_RELATORIO"), serie, report);
        Query valores(connections->fbConn);
        return OilTestForm::Produce(m.data.IBrwSrc, m.data.Fisico, valores);
    }

    // Goes through a real file, because the import takes a file name. An import counts as good
    // only when it returns true and also leaves an empty log.
    void importText(const QString& text) {
        const QString name = m_dir->file("gerado.sql");
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The text is written as Latin-1, so characters outside that set would be lost. The
        // accents and the "º" in the generated values all belong to it.
        file.write(text.toLatin1());
        // Closing writes out what is still buffered, so the import reads the complete file.
        file.close();
        FileImport import;
        QVERIFY(import.Execute(name));
        QVERIFY2(import.Log().isEmpty(), qPrintable(import.Log().join('\n')));
    }

    // The laboratory's file carries the long values; the maker and the substation, which an
    // import shortens, are then written as long as the local table holds them.
    void importLongValues() {
        if (m_longImported) {
            return;
        }
        importText(longValuesImport());
        // The values are put between quotes without escaping, so the two constants must not
        // contain an apostrophe. Both are replaced in a single arg call, which keeps a percent
        // sign in the first from being taken as a placeholder.
        services->RunSql(0,
                         QStringLiteral("update aaa set aaa_fabricante = '%1', aaa_subest = '%2' "
                                        "where aaa_serie = 'LONGA-01'")
                             .arg(kLongMaker, kLongSubstation),
                         true);
        m_longImported = true;
    }

private slots:
    // The shared fixture is imported once for all tests. It needs the data module, and the clock
    // is pinned before any report can print a date.
    void initTestCase() {
        QnTest::InitEngine();
        Clock::SetSource([] { return kNow; });
        m_dir = std::make_unique<QnTest::ProgramDir>();
        QVERIFY(m_dir->createDataModule());
        FileImport import;
        QVERIFY(import.Execute(QStringLiteral(QN_TEST_FIXTURES_DIR "/reports/reports.sql")));
        QVERIFY2(import.Log().isEmpty(), qPrintable(import.Log().join('\n')));
    }

    // The pinned time is removed before the program directory goes.
    void cleanupTestCase() {
        Clock::SetSource({});
        m_dir.reset();
    }

    void historySqlQuotesSerialsAndTheDate() {
        // The apostrophe in O'B must come out doubled, or it would end the SQL text early. The
        // number 12 is the sample being printed, which is left out, while "<=" keeps other results
        // of the same day. The stored history gives at most three rows, as many as the form has
        // history columns, and the final order puts the newest of both sources first.
        QCOMPARE(ChromatographyForm::HistorySql("O'B", 12, QDate(2025, 3, 1), 7),
                 QString("SELECT aan_data, aan_hidrogenio, aan_oxigenio, aan_nitrogenio, "
                         "aan_metano, aan_monoxido, aan_dioxido, aan_etileno, aan_etano, "
                         "aan_acetileno FROM aan a join aac b on b.aac_amostra = a.aac_amostra "
                         "and b.aaa_serie = 'O''B' and b.aae_cli = 7 where a.aac_amostra <> 12 and "
                         "a.aan_data <= "
                         "'2025-03-01' UNION SELECT first 3 aas_data, aas_hidrogenio, "
                         "aas_oxigenio, aas_nitrogenio, aas_metano, aas_monoxido, aas_dioxido, "
                         "aas_etileno, aas_etano, aas_acetileno FROM aas where aaa_serie = 'O''B' "
                         "and aae_cli = 7 order by 1 desc"));
    }

    void cromatoHistoryColumns_data() {
        QTest::addColumn<QString>("serie");
        QTest::addColumn<QString>("report");
        // The headings and hydrogen lists have three entries, one per history column. The two sum
        // lists have four, since they begin with the printed sample itself.
        QTest::addColumn<QStringList>("headings");
        QTest::addColumn<QStringList>("hydrogen");  // gas index 1 of history columns 1-3
        QTest::addColumn<QStringList>("subtotals");
        QTest::addColumn<QStringList>("totals");
        // Newest first: the same-day result, the earlier one, then the stored history; the
        // printed sample and the later result never.
        QTest::newRow("earlier results and history")
            << "S100"
            << "C-MAIN" << QStringList{"01/03/2025", "10/01/2025", "01/06/2024"}
            << QStringList{"21", "11", "31"} << QStringList{"1.295", "75", "45", "204"}
            << QStringList{"72.295", "71.075", "71.045", "315"};
        // A column without a result prints "Inexistente" as its heading and 0 for its gas and
        // sums, instead of staying blank.
        QTest::newRow("one earlier result and one history row")
            << "S200"
            << "C-S200-B" << QStringList{"01/02/2025", "01/12/2024", "Inexistente"}
            << QStringList{"5", "1", "0"} << QStringList{"117", "117", "6", "0"}
            << QStringList{"71.117", "71.117", "9", "0"};
        QTest::newRow("nothing earlier")
            << "S300"
            << "C-S300" << QStringList{"Inexistente", "Inexistente", "Inexistente"}
            << QStringList{"0", "0", "0"} << QStringList{"0", "0", "0", "0"}
            << QStringList{"0", "0", "0", "0"};
    }

    void cromatoHistoryColumns() {
        QFETCH(QString, serie);
        QFETCH(QString, report);
        QFETCH(QStringList, headings);
        QFETCH(QStringList, hydrogen);
        QFETCH(QStringList, subtotals);
        QFETCH(QStringList, totals);
        Manager m(7);
        // The dots in the expected sums separate thousands. For C-MAIN the subtotal adds 0 + 1235
        // + 0 + 10 + 20 + 30 = 1295, and the total adds 71,000 more from the other gases, giving
        // 72.295.
        const ReportDocument document = cromato(m, serie, report);
        QCOMPARE(document.Pages.size(), 1);
        const ReportPage& page = document.Pages.first();
        for (int r = 1; r <= 3; ++r) {
            // Cell names are built from the history column times ten plus the row. Column 2 thus
            // has its heading in _20 and its hydrogen value in _21.
            QCOMPARE(textOf(page, QStringLiteral("_%1").arg(r * 10)), headings.at(r - 1));
            QCOMPARE(textOf(page, QStringLiteral("_%1").arg(r * 10 + 1)), hydrogen.at(r - 1));
        }
        for (int c = 1; c <= 4; ++c) {
            // Sum column 1 belongs to the printed sample, and columns 2 to 4 belong to history
            // columns 1 to 3.
            QCOMPARE(textOf(page, QStringLiteral("st%1").arg(c)), subtotals.at(c - 1));
            QCOMPARE(textOf(page, QStringLiteral("t%1").arg(c)), totals.at(c - 1));
        }
    }

    // 1234.6 prints 1.235 and adds 1235; 0.4 prints 0 and adds nothing.
    void cromatoValuesAndLayout() {
        Manager m(7);
        const ReportDocument document = cromato(m, "S100", "C-MAIN");
        QCOMPARE(document.PaperSize, QPageSize::Letter);
        QCOMPARE(document.Margins, QMarginsF(9.91, 9.91, 9.91, 9.91));
        const ReportPage& page = document.Pages.first();
        QCOMPARE(textOf(page, "qrAAN_MONOXIDO"), QString("1.235"));
        QCOMPARE(textOf(page, "qrAAN_HIDROGENIO"), QString("0"));
        QCOMPARE(textOf(page, "qrAAN_METANO"), QString("0"));
        QCOMPARE(textOf(page, "qrTitulo"), QString("Ensaio Cromatográfico"));
        QCOMPARE(textOf(page, "qrImpressao"), QString("Impressão: 15/05/2025 10:00:00"));
        // The form carries no page number, unlike the history reports and the equipment list.
        QVERIFY(page.Find("qrPagina") == nullptr);
        QCOMPARE(textOf(page, "qrRelatorio"), QString("C-MAIN"));
        QCOMPARE(textOf(page, "qrEmissao"), QString("01/03/2025"));
        QCOMPARE(textOf(page, "qrAAE_RAZAO"), QString("Companhia Elétrica Sete"));
        QCOMPARE(page.Find("qrAAE_RAZAO")->rect.topLeft(), QPointF(2.0, 25.9 + 4.7));
        QCOMPARE(textOf(page, "qrlAAA_TAG"), QString("TAG Sete"));
        QCOMPARE(textOf(page, "qrlAAA_POTENCIA"), QString("Potência (kVA)"));
        QCOMPARE(textOf(page, "qrAAA_TENSAOP"), QString("13,80"));
        // The volume prints without the dot for thousands that the gas values have.
        QCOMPARE(textOf(page, "qrAAA_VOL"), QString("1235"));
        QCOMPARE(textOf(page, "qrAAN_DTENSAIO"), QString("01/03/2025"));
        QCOMPARE(textOf(page, "qrDiagnostico"), QString("Diagnóstico C-MAIN."));
        // Each of the three long texts has an element of its own, so a mix-up between them would
        // show here.
        QCOMPARE(textOf(page, "qrRecomendacao"), QString("Recomendação C-MAIN."));
        QCOMPARE(textOf(page, "qrObservacoes"), QString("Coleta pela válvula inferior."));
        QCOMPARE(page.Find("_10")->rect, QRectF(94.7, 101.1, 30.2, 4.8));
        QCOMPARE(page.Find("qrsTabela")->rect, QRectF(0, 99.7, 190.2, 63.5));
        QVERIFY(page.FindText("NBR 7070") != nullptr);
        QVERIFY(page.FindText("NBR 7274") != nullptr);
        // Every element inside the printable area of Letter paper.
        for (const PlacedElement& element : page.Elements()) {
            // Letter paper measures 215.9 by 279.4 mm. Less two margins of 9.91 mm, that leaves
            // 196.08 by 259.58 mm, which the limits round up to one decimal.
            QVERIFY2(element.rect.right() <= 196.1 && element.rect.bottom() <= 259.6,
                     qPrintable(element.name));
        }
    }

    void cromatoSubtitleAndSignature_data() {
        QTest::addColumn<QString>("serie");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<bool>("withTechnician");
        // The number in the wording is one below the stored criticality: 3 prints "Acomp. 2" and 4
        // prints "Acomp. 3". Criticality 0 has its own wording and no colour.
        QTest::newRow("criticality 3, signed") << "S100"
                                               << "C-MAIN"
                                               << "Criticidade: Acomp. 2" << kOrange << true;
        QTest::newRow("criticality 4") << "S100"
                                       << "C-LATER"
                                       << "Criticidade: Acomp. 3" << kRed << true;
        QTest::newRow("criticality 0, no technician")
            << "S200"
            << "C-S200-B"
            << "Criticidade: Nenhuma" << kDefault << false;
    }

    void cromatoSubtitleAndSignature() {
        QFETCH(QString, serie);
        QFETCH(QString, report);
        QFETCH(QString, subtitle);
        QFETCH(QColor, colour);
        QFETCH(bool, withTechnician);
        Manager m(7);
        // The page is copied, because the document it comes from is a temporary that is gone after
        // this line.
        const ReportPage page = cromato(m, serie, report).Pages.first();
        QCOMPARE(textOf(page, "qrSubtitulo"), subtitle);
        QCOMPARE(page.Find("qrSubtitulo")->fontColor, colour);
        QVERIFY(page.Find("qrSubtitulo")->bold);
        for (const char* name : {"qrResp", "qrsResp", "qrEngNome", "qrEngCRQ"}) {
            // The signature caption, its line, the name and the registration number appear
            // together or not at all, so a form without a technician shows no empty signature
            // line.
            QCOMPARE(page.Find(name) != nullptr, withTechnician);
        }
        if (withTechnician) {
            QCOMPARE(textOf(page, "qrEngNome"), QString("Eng. Márcia Antunes"));
            QCOMPARE(textOf(page, "qrEngCRQ"), QString("CRQ - 04123456"));
        }
    }

    void powerAndTagCaptions() {
        // The unit of the power comes from the equipment. S300 has none, which leaves empty
        // brackets in the caption.
        Manager seven(7);
        QCOMPARE(textOf(cromato(seven, "S300", "C-S300").Pages.first(), "qrlAAA_POTENCIA"),
                 QString("Potência ()"));
        // The tag caption comes from the client: client 7 shows "TAG Sete" and client 8 "Série
        // Cliente". Client 7 is finished with before this makes client 8 active.
        Manager eight(8);
        QCOMPARE(textOf(cromato(eight, "S800", "C-S800").Pages.first(), "qrlAAA_TAG"),
                 QString("Série Cliente"));
    }

    void resultRowIsPutBackAlsoAfterAnError() {
        Manager m(7);
        // The printed result is one of several of its equipment, so a Produce that left the
        // dataset on another row would change the record number.
        m.selectResult(m.data.Croma, "AAN_RELATORIO", "S100", "C-SAMEDAY");
        const int recNo = m.data.Croma->RecNo();
        Query history(connections->fbConn);
        ChromatographyForm::Produce(m.data.IBrwSrc, m.data.Croma, history);
        QCOMPARE(m.data.Croma->RecNo(), recNo);
        // Produce opens the query it is given and must also close it, on success as well as after
        // the error below.
        QVERIFY(!history.Active());
        // A history query without a database fails to open: the error passes, the row stays.
        Query broken(nullptr);
        QVERIFY_THROWS_EXCEPTION(AppError,
                                 ChromatographyForm::Produce(m.data.IBrwSrc, m.data.Croma, broken));
        QCOMPARE(m.data.Croma->RecNo(), recNo);
        QVERIFY(!broken.Active());
    }

    void fisicoForm_data() {
        QTest::addColumn<QString>("serie");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("rigidez");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QStringList>("limits");  // limit-table rows 0-5
        // The expected subtitle and its colour are separate columns because wording and colour
        // follow the criticality independently.
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QColor>("colour");
        // The form prints one dielectric value and names its method with it. When the NBR-6869
        // value is 0 it falls back to the IEC one, so the number 42 and the method name must
        // change together.
        QTest::newRow("NBR-6869 is 0: IEC value, category A")
            << "S100"
            << "F-MAIN"
            << "42"
            << " NBR IEC 60156"
            << QStringList{"mín 30", "mín 40", "máx 0,5", "máx 0,20", "máx 35", "máx 50"}
            << "Criticidade: Prog. Rec." << kOrange;
        // On this form criticality 4 has no wording or colour of its own, while the chromatography
        // form prints it in red.
        QTest::newRow("NBR-6869 value, criticality 4 uncoloured")
            << "S100"
            << "F-R38"
            << "38"
            << " NBR-6869"
            << QStringList{"mín 30", "mín 40", "máx 0,5", "máx 0,20", "máx 35", "máx 50"}
            << "Criticidade: Nenhuma" << kDefault;
        // Category B stores "Rigidez Dieletrica": another letter case is not found.
        QTest::newRow("limits by category and letter case")
            << "S200"
            << "F-S200"
            << "0"
            << " NBR IEC 60156" << QStringList{"", "", "", "", "máx 25", ""}
            << "Criticidade: Prog. Reg." << kYellow;
        // A category without limit rows still gives a complete form, with an empty text in each
        // limit box.
        QTest::newRow("category without limits")
            << "S300"
            << "F-S300"
            << "40"
            << " NBR-6869" << QStringList{"", "", "", "", "", ""} << "Criticidade: Rotina"
            << kGreen;
    }

    void fisicoForm() {
        QFETCH(QString, serie);
        QFETCH(QString, report);
        QFETCH(QString, rigidez);
        QFETCH(QString, method);
        QFETCH(QStringList, limits);
        QFETCH(QString, subtitle);
        QFETCH(QColor, colour);
        Manager m(7);
        const ReportDocument document = fisico(m, serie, report);
        QCOMPARE(document.Pages.size(), 1);
        const ReportPage& page = document.Pages.first();
        QCOMPARE(textOf(page, "qrTitulo"), QString("Ensaio Físico-Químico"));
        QCOMPARE(textOf(page, "qrRigidez"), rigidez);
        QCOMPARE(textOf(page, "qrMetodo_AAO_RIGIDEZ"), method);
        // An unknown limit is printed as empty text. An element left out would give the marker of
        // textOf and fail the comparison.
        for (int row = 0; row < 6; ++row) {
            QCOMPARE(textOf(page, QStringLiteral("qrLimite%1").arg(row)), limits.at(row));
        }
        QCOMPARE(textOf(page, "qrSubtitulo"), subtitle);
        QCOMPARE(page.Find("qrSubtitulo")->fontColor, colour);
        // The equipment S200 has no technician, so its form lacks the signature.
        QCOMPARE(page.Find("qrResp") != nullptr, serie != "S200");
        QCOMPARE(textOf(page, "qrMetodo_AAO_TEORPCB"), QString(" NBR-13882  Parte A"));
        QCOMPARE(textOf(page, "qrAAO_DENSIDADE"), QString("0,877"));
        // Fixes the left edge of the limit column, which the texts alone would not show.
        QCOMPARE(page.Find("qrLimite0")->rect.left(), 116.9);
        QVERIFY(textOf(page, "qrNotas")
                    .startsWith("(1) Valores de referência baseados na norma "
                                "NBR-10576/1988.\n(2) Resultado obtido"));
    }

    // Properties 0 and 1 have a minimum and the others a maximum. The limit itself still counts as
    // inside: 30.0 passes against "mín 30" while 29.9 does not, and 0.5 passes against a maximum
    // of 0.5.
    void limitChecks_data() {
        QTest::addColumn<int>("property");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("outside");
        // Category A: mín 30, min 40, máx 0.5, máx 0.2, máx 35, máx 50.
        QTest::newRow("dielectric on the minimum") << 0 << 30.0 << false;
        QTest::newRow("dielectric below the minimum") << 0 << 29.9 << true;
        QTest::newRow("interfacial tension above") << 1 << 41.0 << false;
        QTest::newRow("interfacial tension below") << 1 << 39.0 << true;
        QTest::newRow("power factor on the maximum") << 2 << 0.5 << false;
        QTest::newRow("acidity just above") << 3 << 0.21 << true;
        QTest::newRow("water inside") << 4 << 34.0 << false;
        QTest::newRow("PCB above") << 5 << 51.0 << true;
    }

    void limitChecks() {
        QFETCH(int, property);
        QFETCH(double, value);
        QFETCH(bool, outside);
        const OilTestLimits limits = OilTestLimits::Load(connections->fbConn, "A");
        // The number from the table is cast straight to the property, so the rows depend on the
        // order of the enumeration's values.
        const OilTestCheck check = limits.Check(static_cast<OilTestProperty>(property), value);
        QCOMPARE(check.outside, outside);
        // A value inside the range reports its limit too. Without this check, "not outside" could
        // also mean that no limit was found.
        QVERIFY(check.limit.has_value());
        // Without a limit row, never a mark.
        QVERIFY(!OilTestLimits::Load(connections->fbConn, "C")
                     .Check(static_cast<OilTestProperty>(property), value)
                     .outside);
    }

    void fisicoRowChecksUseThePrintedDielectricValue() {
        Manager m(7);
        m.selectResult(m.data.Fisico, "AAO_RELATORIO", "S100", "F-MAIN");
        const QList<OilTestCheck> checks =
            OilTestLimits::Load(connections->fbConn, "A").CheckRow(*m.data.Fisico);
        // There is one check per limit row, in the row order used by the form's limit table.
        QCOMPARE(checks.size(), 6);
        // The value compared is the one the form prints. F-MAIN has 0 for NBR-6869, and checking
        // that 0 against "mín 30" would mark the result wrongly.
        QCOMPARE(checks.at(0).value.value(), 42.0);
        QCOMPARE(checks.at(0).limitText, QString("mín 30"));
        QVERIFY(!checks.at(0).outside);
        // Interfacial tension 38 against "mín 40": the one property outside.
        QCOMPARE(OilTestLimits::OutsideTexts(checks), QStringList({"Tensão Interfacial (mín 40)"}));
    }

    void cromatoHistoryLinesSumsAndMarkers() {
        Manager m(7);
        m.select("S100");
        // The report takes its chart from gCromato, which has to be open before Prepare is called.
        m.data.gCromato->Open();
        ChromatographyHistoryReport report(m.data.IBrwSrc, m.data.Croma, m.data.gCromato);
        const ReportDocument document = report.Prepare();
        QCOMPARE(document.Orientation, QPageLayout::Landscape);
        QCOMPARE(document.Pages.size(), 1);
        const ReportPage& page = document.Pages.first();
        QStringList lines;
        for (const PlacedElement* line : page.FindAll("qrAAN_RELATORIO")) {
            lines << line->text;
        }
        // The history runs from oldest to newest, the reverse of the form's history columns. It
        // also includes C-LATER, as it is not tied to one printed sample.
        QCOMPARE(lines, QStringList({"C-OLD", "C-SAMEDAY", "C-MAIN", "C-LATER"}));
        // Stored values summed: 0.4 + 1234.6 + 0.4 + 10 + 20 + 30.
        QCOMPARE(page.FindAll("qrSUBTOTAL").at(2)->text, QString("1.295"));
        // The stored values add up to 1295.4, which rounds to the same 1.295 that the form reaches
        // by adding rounded values. Index 2 is the C-MAIN line.
        QCOMPARE(page.FindAll("qrTOTAL").at(2)->text, QString("72.295"));
        QCOMPARE(page.FindAll("qrSUBTOTAL").at(2)->background, QColor(240, 240, 240));
        QList<QColor> markers;
        for (const PlacedElement* marker : page.FindAll("qrMarcador")) {
            markers << marker->background;
        }
        QCOMPARE(markers, QList<QColor>({kGreen, kYellow, kOrange, kRed}));
        // The chart once, after the last line, from gCromato with the listed series.
        QCOMPARE(page.FindAll("qrChart").size(), 1);
        // Comparing the tops shows that the chart follows the last line and is not placed among
        // the lines.
        QVERIFY(page.Find("qrChart")->rect.top() > page.FindAll("qrMarcador").last()->rect.top());
        QCOMPARE(report.ChartData().PointCount(), 4);
        QCOMPARE(report.ChartData().Page().series.first().title, QString("CH4 - Metano"));
        // The chart scales this gas down by 100: the stored 1234.6 of C-MAIN is drawn as 12.346.
        QCOMPARE(report.ChartData().ValuesOf("qrsMonoxido").at(2), 12.346);
        QCOMPARE(report.ChartData().Color(4), QColor(64, 0, 0));
        QVERIFY(report.ChartData().Color(8).isValid());
    }

    void historyLineSumsOfStoredValues() {
        Manager m(7);
        m.select("S300");
        ChromatographyHistoryReport report(m.data.IBrwSrc, m.data.Croma, m.data.gCromato);
        const ReportPage page = report.Prepare().Pages.first();
        // The form for S300 shows 0 here because it rounds each gas before adding. The history
        // adds the stored values first, so two gases of 0.4 each would give 0.8 and print as 1.
        QCOMPARE(textOf(page, "qrSUBTOTAL"), QString("1"));
        QCOMPARE(textOf(page, "qrTOTAL"), QString("1"));
        QCOMPARE(textOf(page, "qrlAAA_POTENCIA"), QString("Potência ()"));
    }

    void anEmptyIntervalPrintsOnePage_data() {
        QTest::addColumn<bool>("chromatography");
        QTest::newRow("chromatography") << true;
        QTest::newRow("physico-chemical") << false;
    }

    void anEmptyIntervalPrintsOnePage() {
        QFETCH(bool, chromatography);
        // No result of S100 falls in 2020. The interval limits the results but not the equipment,
        // so S100 can still be selected.
        Manager m(7, QDate(2020, 1, 1), QDate(2020, 12, 31));
        m.select("S100");
        // Both reports are handled through their common base, and just the chromatography one
        // needs the chart query opened.
        std::unique_ptr<HistoryReport> report;
        if (chromatography) {
            m.data.gCromato->Open();
            report = std::make_unique<ChromatographyHistoryReport>(m.data.IBrwSrc, m.data.Croma,
                                                                   m.data.gCromato);
        } else {
            report = std::make_unique<OilTestHistoryReport>(m.data.IBrwSrc, m.data.Fisico);
        }
        const ReportDocument document = report->Prepare();
        QCOMPARE(document.Pages.size(), 1);
        const ReportPage& page = document.Pages.first();
        QCOMPARE(textOf(page, "qrhEquipamento"), QString(" Dados do Equipamento"));
        QCOMPARE(textOf(page, "qrAAA_SERIE"), QString("S100"));
        QCOMPARE(textOf(page, "qrPagina"), QString("Página: 1"));
        // The column heading is named after the result table, so one of the two names is present,
        // depending on the report.
        QVERIFY(page.Find("qrhAAN_RELATORIO") != nullptr || page.Find("qrhAAO_RELATORIO"));
        QVERIFY(page.Find("qrMarcador") == nullptr);
        // The chart element is placed even with no points, so an empty interval must not make the
        // chart code fail.
        QVERIFY(page.Find("qrChart") != nullptr);
        QCOMPARE(report->ChartData().PointCount(), 0);
    }

    void fisicoHistoryLines() {
        Manager m(7);
        m.select("S100");
        OilTestHistoryReport report(m.data.IBrwSrc, m.data.Fisico);
        const ReportPage page = report.Prepare().Pages.first();
        QCOMPARE(textOf(page, "qrTitulo"), QString("Histórico Físico-Químico"));
        QCOMPARE(page.FindAll("qrAAO_RIGIDEZ2").at(0)->text, QString("42"));
        QCOMPARE(page.FindAll("qrAAO_ACIDEZ").at(0)->text, QString("0,20"));
        // The second line is F-R38, whose criticality 4 stays uncoloured on the form. The history
        // marker shows it in red.
        QCOMPARE(page.FindAll("qrMarcador").at(1)->background, kRed);
        QCOMPARE(textOf(page, "qrMarca(3)"), QString("(3)"));
        QCOMPARE(report.ChartData().Page().kind, ChartKind::Bar);
        // The bars take the second dielectric value of each result. For F-R38 that is 50 and not
        // the 38 that its form prints.
        QCOMPARE(report.ChartData().ValuesOf("qrsRigidez2"), QList<double>({42, 50}));
        QCOMPARE(report.ChartData().Color(0), QColor(0, 128, 128));
    }

    void equipmentList() {
        Manager seven(7);
        seven.select("S200");
        const int recNo = seven.data.IBrwSrc->RecNo();
        // The client's name is passed in and printed as the subtitle, while the tag heading comes
        // from the active client.
        EquipmentListReport report(seven.data.IBrwSrc, QStringLiteral("Cliente Sete"));
        const ReportDocument document = report.Prepare();
        seven.data.IBrwSrc->SetRecNo(recNo);
        const ReportPage& page = document.Pages.first();
        QCOMPARE(textOf(page, "qrTitulo"), QString("Listagem de Equipamentos"));
        QCOMPARE(textOf(page, "qrSubtitulo"), QString("Cliente Sete"));
        QCOMPARE(textOf(page, "qrhAAA_TAG"), QString("TAG Sete"));
        QStringList series;
        for (const PlacedElement* line : page.FindAll("qrAAA_SERIE")) {
            series << line->text;
        }
        // The list follows the sort order of the manager's dataset and is not limited to the
        // selected S200.
        QCOMPARE(series, QStringList({"S100", "S200", "S300"}));
        QCOMPARE(page.FindAll("qrAAA_TENSAOP").first()->text, QString("13,80"));
        QCOMPARE(page.FindAll("qrAAA_UNIDPOT").first()->text, QString("kVA"));
        QCOMPARE(page.FindAll("qrAAA_UNIDPOT").first()->rect.left(), 211.7);

        // This activates client 8, so the list of client 7 is laid out and checked before it.
        Manager eight(8);
        QCOMPARE(textOf(EquipmentListReport(eight.data.IBrwSrc, QString()).Prepare().Pages.first(),
                        "qrhAAA_TAG"),
                 QString("Série Cliente"));
    }

    // The list reads the rows the manager holds without moving the manager: nothing follows the
    // rows it prints (no result query is read again), and the selected equipment stays selected.
    void equipmentListLeavesTheManagerWhereItWas() {
        Manager seven(7);
        seven.select("S200");
        const int recNo = seven.data.IBrwSrc->RecNo();
        const int results = seven.data.Croma->RecordCount();
        // With no results at the start, the comparison of the counts at the end would prove
        // nothing.
        QVERIFY(results > 0);
        // The spies are attached after the selection, so they record just what the report causes.
        // A second reading of the results would show in resultReads, even if the same row were
        // current again afterwards.
        QSignalSpy moves(seven.data.IBrwSrc, &Query::CurrentChanged);
        QSignalSpy resets(seven.data.IBrwSrc, &Query::RowsReset);
        QSignalSpy resultReads(seven.data.Croma, &Query::RowsReset);
        QList<QPair<int, int>> progress;
        EquipmentListReport report(seven.data.IBrwSrc, QStringLiteral("Cliente Sete"));
        // Called after each placed row with the number placed and the total. Returning true lets
        // the layout go on.
        report.OnProgress = [&](int placed, int rows) {
            progress.append({placed, rows});
            return true;
        };
        const ReportDocument document = report.Prepare();
        QVERIFY(!report.Cancelled());
        QCOMPARE(moves.count(), 0);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(resultReads.count(), 0);
        QCOMPARE(seven.data.IBrwSrc->RecNo(), recNo);
        // The serial number is checked along with the record number, since the same number could
        // belong to another row after a reload.
        QCOMPARE(seven.data.IBrwSrc->FieldByName("AAA_SERIE")->AsString(), QString("S200"));
        QCOMPARE(seven.data.Croma->RecordCount(), results);
        QCOMPARE(progress, (QList<QPair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
        QCOMPARE(document.Pages.first().FindAll("qrAAA_SERIE").size(), 3);
    }

    // Stopped from its progress, a report gives no pages; the same report laid out again is whole.
    void aStoppedReportHasNoPages() {
        Manager seven(7);
        seven.select("S300");
        EquipmentListReport report(seven.data.IBrwSrc, QString());
        int placedRows = 0;
        // The first call gets 1 and lets the layout continue, the second gets 2 and stops it. The
        // third row is never reported, so placedRows stays at 2.
        report.OnProgress = [&](int placed, int) {
            placedRows = placed;
            return placed < 2;
        };
        // The row already placed is thrown away too: a stopped report returns nothing, not a
        // partial page that could be taken for a complete list.
        QVERIFY(report.Prepare().Pages.isEmpty());
        QVERIFY(report.Cancelled());
        QCOMPARE(placedRows, 2);
        QCOMPARE(seven.data.IBrwSrc->FieldByName("AAA_SERIE")->AsString(), QString("S300"));

        // Without a handler the layout runs through. Prepare must also clear the cancelled state
        // of the run before.
        report.OnProgress = nullptr;
        const ReportDocument document = report.Prepare();
        QVERIFY(!report.Cancelled());
        QCOMPARE(document.Pages.first().FindAll("qrAAA_SERIE").size(), 3);
    }

    // A client without equipment prints the headers; longer lists repeat them on every page.
    void longReportsRepeatTheirHeaders() {
        // The client number has no equipment, so the list has headers and no lines.
        Manager none(99);
        const ReportDocument empty = EquipmentListReport(none.data.IBrwSrc, QString()).Prepare();
        QCOMPARE(empty.Pages.size(), 1);
        QVERIFY(empty.Pages.first().Find("qrhAAA_SERIE") != nullptr);
        QVERIFY(empty.Pages.first().Find("qrAAA_SERIE") == nullptr);

        // 80 equipment with one result each, plus LONGO with 100 results. The first group fills
        // the list and the second fills the history.
        importText(generatedImport(80, 100));
        Manager m(9);
        const ReportDocument list = EquipmentListReport(m.data.IBrwSrc, QString()).Prepare();
        // The 81 lines split into 35, 35 and 11.
        QCOMPARE(list.Pages.size(), 3);  // 81 lines, 35 per page
        int lines = 0;
        for (const ReportPage& page : list.Pages) {
            // The text names the total number of pages, which is known only when the layout is
            // finished.
            QCOMPARE(textOf(page, "qrPagina"), QStringLiteral("Página %1 de 3").arg(page.Number()));
            QCOMPARE(page.Find("qrhAAA_SERIE")->rect.top(), 19.8);
            // The first line lies below the column heading, which starts at 19.8 mm and is 4.2 mm
            // high. The last 0.3 mm is the offset of the text inside its line.
            QCOMPARE(page.Find("qrAAA_SERIE")->rect.top(), 19.8 + 4.2 + 0.3);
            lines += page.FindAll("qrAAA_SERIE").size();
        }
        QCOMPARE(lines, 81);

        m.select("LONGO");
        m.data.gCromato->Open();
        ChromatographyHistoryReport history(m.data.IBrwSrc, m.data.Croma, m.data.gCromato);
        const ReportDocument pages = history.Prepare();
        // The lines split into 36, 36 and 28. The chart does not fit in what remains of the third
        // page and moves to a fourth.
        QCOMPARE(pages.Pages.size(), 4);  // 100 lines, 36 per page, then the chart
        int charts = 0;
        for (const ReportPage& page : pages.Pages) {
            QCOMPARE(textOf(page, "qrPagina"), QStringLiteral("Página: %1").arg(page.Number()));
            // The equipment's data and the column headings are repeated on each page, including
            // the last one that holds just the chart.
            QCOMPARE(textOf(page, "qrAAA_SERIE"), QString("LONGO"));
            QVERIFY(page.Find("qrhAAN_MONOXIDO") != nullptr);
            charts += page.FindAll("qrChart").size();
        }
        QCOMPARE(charts, 1);
        QVERIFY(pages.Pages.last().Find("qrChart") != nullptr);
    }

    // Every report of a client whose values are as long as their fields allow: each text fits
    // its box (wrapping, or in a smaller font) and no two texts cover each other.
    void longValuesFitTheirBoxes_data() {
        QTest::addColumn<QString>("report");
        // The names match the report kinds that the PDF command accepts, and each becomes one test
        // row.
        for (const char* report : {"equipamentos", "cromatografia", "fisico-quimico",
                                   "historico-cromatografia", "historico-fisico-quimico"}) {
            QTest::newRow(report) << QString::fromLatin1(report);
        }
    }

    void longValuesFitTheirBoxes() {
        QFETCH(QString, report);
        // The import comes before the manager, which reads its datasets when it is created. Just
        // the first of the five rows really imports.
        importLongValues();
        Manager m(11);
        m.select("LONGA-01");
        // Declared outside the branches, because each kind of report is built in its own way but
        // all go through the same page check.
        ReportDocument document;
        if (report == "equipamentos") {
            document = EquipmentListReport(m.data.IBrwSrc, kLongClient).Prepare();
        } else if (report == "cromatografia") {
            document = cromato(m, "LONGA-01", "CR-LONGO");
        } else if (report == "fisico-quimico") {
            document = fisico(m, "LONGA-01", "FQ-LONGO");
        } else if (report == "historico-cromatografia") {
            // Needed for this branch alone, as the other reports do not read the chart query.
            m.data.gCromato->Open();
            document = ChromatographyHistoryReport(m.data.IBrwSrc, m.data.Croma, m.data.gCromato)
                           .Prepare();
        } else {
            document = OilTestHistoryReport(m.data.IBrwSrc, m.data.Fisico).Prepare();
        }
        // Without a page the loop below would check nothing and the test would pass.
        QVERIFY(!document.Pages.isEmpty());
        for (const ReportPage& page : document.Pages) {
            const QStringList faults = layoutFaults(page);
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        }
    }

    // The listing wraps a long value inside its column and its line grows: nothing is cut; the
    // header names the client and counts the pages.
    void equipmentListWrapsLongValues() {
        importLongValues();
        Manager m(11);
        const ReportDocument document = EquipmentListReport(m.data.IBrwSrc, kLongClient).Prepare();
        const ReportPage& page = document.Pages.first();
        // The lengths are checked so that an edit of the constants cannot quietly make the values
        // short enough to fit without wrapping.
        QCOMPARE(kLongMaker.size(), 60);
        QCOMPARE(kLongSubstation.size(), 80);
        QCOMPARE(kLongClient.size(), 40);
        QCOMPARE(textOf(page, "qrSubtitulo"), kLongClient);
        // The long values must not push the single equipment onto a second page.
        QCOMPARE(textOf(page, "qrPagina"), QString("Página 1 de 1"));
        for (const auto& [name, value] :
             {std::pair{"qrAAA_FABRICANTE", kLongMaker}, std::pair{"qrAAA_SUBEST", kLongSubstation},
              std::pair{"qrAAD_DESCRI", QStringLiteral("Óleo Mineral Naftênico")},
              std::pair{"qrAAB_DESCRI", QStringLiteral("Regulador de Tensão Monofásico")}}) {
            const PlacedElement* element = page.Find(name);
            QVERIFY2(element != nullptr, name);
            QCOMPARE(element->text, value);
            // The font size is still 9, so the value fits by wrapping and was not made smaller to
            // squeeze it in.
            QCOMPARE(element->fontSize, 9.0);
            QVERIFY(element->wordWrap);
            QVERIFY2(ReportTextFit::Fits(*element), name);
        }
        // One line of text takes about 3.8 mm. More than twice that means that the box grew to at
        // least three lines.
        QVERIFY(page.Find("qrAAA_FABRICANTE")->rect.height() > 2 * 3.8);
    }

    // The physico-chemical form's test names stand in one column.
    void fisicoFormTestNamesAlign() {
        Manager m(7);
        const ReportPage page = fisico(m, "S100", "F-MAIN").Pages.first();
        QList<double> lefts;
        for (const PlacedElement& element : page.Elements()) {
            if (element.name.startsWith("qrEnsaio_")) {
                QVERIFY2(!element.text.startsWith(' '), qPrintable(element.text));
                // The ink is measured and not the box, because boxes with equal left edges can
                // still hold texts that start at different places, for instance after a leading
                // blank.
                lefts << ReportTextFit::InkRect(element).left();
            }
        }
        // Counting the names first keeps the comparison below from passing on an empty list.
        QCOMPARE(lefts.size(), 8);
        for (double left : lefts) {
            QCOMPARE(left, lefts.first());
        }
    }

    void detailWindowsPreviewTheirReports() {
        // Records message boxes during the whole test. It is declared first so that it also covers
        // the windows closed at the end.
        QnTest::BoxRecorder boxes;
        // The client is activated before the manager window exists, so that the window starts with
        // that client's equipment.
        services->Info.Activate(7, "Cliente", QString());
        auto* manager = new AnalysesManager;
        manager->show();
        QVERIFY(QTest::qWaitForWindowExposed(manager));
        QVERIFY(manager->IBrwSrc->Locate("AAA_SERIE", "S100", false));
        // The interval is widened before the result is looked up, since a result outside the
        // current interval would not be found.
        manager->Data()->ChangeInterval(QDateTime(QDate(1800, 1, 1), QTime()),
                                        QDateTime(QDate(2800, 12, 31), QTime()));
        QVERIFY(manager->Croma->Locate("AAN_RELATORIO", "C-MAIN", false));
        const int recNo = manager->Croma->RecNo();
        {
            // Each window has its own block, so it and its catcher are destroyed before the next
            // preview opens.
            ChromatographyDetailWindow detail(manager);
            QVERIFY(detail.actPrint->isEnabled());
            QString shown;
            // Set up before the trigger, which does not return while the preview is open. The text
            // is copied out because the preview is closed right after the callback.
            PreviewCatcher catcher([&shown](ReportPreview* preview) {
                shown = textOf(preview->Document().Pages.first(), "qrAAN_MONOXIDO");
            });
            detail.actPrint->trigger();
            QCOMPARE(catcher.seen, 1);
            QCOMPARE(shown, QString("1.235"));
        }
        // Printing works on the manager's own result rows, so the row must be the same once the
        // preview has closed.
        QCOMPARE(manager->Croma->RecNo(), recNo);
        {
            QVERIFY(manager->Fisico->Locate("AAO_RELATORIO", "F-MAIN", false));
            OilTestDetailWindow detail(manager);
            QString limit;
            PreviewCatcher catcher([&limit](ReportPreview* preview) {
                limit = textOf(preview->Document().Pages.first(), "qrLimite3");
            });
            detail.actPrint->trigger();
            QCOMPARE(catcher.seen, 1);
            // Row 3 of the limit table is the acidity, whose limit comes from the category of the
            // equipment.
            QCOMPARE(limit, QString("máx 0,20"));
        }
        // The manager's reports: the equipment grid is back on its row afterwards.
        QVERIFY(manager->IBrwSrc->Locate("AAA_SERIE", "S200", false));
        for (QAction* action :
             {manager->actQREquipList, manager->actQRHistCroma, manager->actQRHistFisico}) {
            QVERIFY(action->isEnabled());
            QString title;
            // A new catcher for each action, as each one handles a single preview.
            PreviewCatcher catcher(
                [&title](ReportPreview* preview) { title = preview->Document().Title; });
            action->trigger();
            QCOMPARE(catcher.seen, 1);
            QVERIFY(!title.isEmpty());
            // Checked after each action and not once at the end, so that a failure points to the
            // action that moved the grid.
            QCOMPARE(manager->IBrwSrc->FieldByName("AAA_SERIE")->AsString(), QString("S200"));
        }
        // The history action opens the chart query for its report, and it must be closed again
        // afterwards.
        QVERIFY(!manager->gCromato->Active());
        // Deleted before the final check, so a message box shown while closing would be counted as
        // well.
        delete manager;
        QCOMPARE(boxes.texts(), QStringList());
    }

    void commandWritesThePdf_data() {
        QTest::addColumn<QStringList>("arguments");
        // The code is 0 for a written PDF, 1 when the requested data is not found and 2 when the
        // command line itself is not usable.
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("expected");  // in the PDF, or on stderr when it fails
        QTest::newRow("chromatography form")
            << QStringList{"--pdf", "cromatografia", "--cliente", "7", "--relatorio", "C-MAIN"} << 0
            << "1.235";
        QTest::newRow("physico-chemical form")
            << QStringList{"--pdf", "fisico-quimico", "--cliente", "7", "--relatorio", "F-MAIN"}
            << 0 << "máx 0,20";
        // C-S200-B belongs to the second equipment of the client, so the command must search
        // beyond the first one.
        QTest::newRow("report of a later equipment")
            << QStringList{"--pdf", "cromatografia", "--cliente", "7", "--relatorio", "C-S200-B"}
            << 0 << "C-S200-B";
        // The report number exists, but under client 8. The search has to stay within the client
        // given and not print another client's result.
        QTest::newRow("report of another client")
            << QStringList{"--pdf", "cromatografia", "--cliente", "7", "--relatorio", "C-S800"} << 1
            << "Relatório \"C-S800\" não encontrado";
        // C-SAMEDAY is dated 1 March 2025, the first day of the interval, so the start date counts
        // as inside.
        QTest::newRow("history over an interval")
            << QStringList{"--pdf",     "historico-cromatografia",
                           "--cliente", "7",
                           "--serie",   "S100",
                           "--de",      "2025-03-01",
                           "--ate",     "2025-03-31"}
            << 0 << "C-SAMEDAY";
        QTest::newRow("physico-chemical history")
            << QStringList{"--pdf", "historico-fisico-quimico", "--cliente", "7", "--serie", "S100"}
            << 0 << "F-R38";
        QTest::newRow("equipment list") << QStringList{"--pdf", "equipamentos", "--cliente", "7"}
                                        << 0 << "Listagem de Equipamentos";
        QTest::newRow("unknown client") << QStringList{"--pdf", "equipamentos", "--cliente", "4711"}
                                        << 1 << "Cliente 4711 não encontrado";
        QTest::newRow("unknown serial")
            << QStringList{"--pdf", "historico-cromatografia", "--cliente", "7", "--serie", "X"}
            << 1 << "série \"X\" não encontrado";
        QTest::newRow("unknown report")
            << QStringList{"--pdf", "cromatografia", "--cliente", "7", "--relatorio", "NADA"} << 1
            << "Relatório \"NADA\" não encontrado";
        // An unknown kind prints the usage line and not a message about data.
        QTest::newRow("unknown kind") << QStringList{"--pdf", "grafico", "--cliente", "7"} << 2
                                      << "uso: leitor-ensaios --pdf";
    }

    void commandWritesThePdf() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString fileName = dir.filePath("saida.pdf");
        QString outText;
        QString errText;
        QTextStream out(&outText);
        QTextStream err(&errText);
        ProgramOptions options;
        // The program name is put first, as on a real command line, and the output path is added
        // to each row. Parsing must succeed even for the unknown kind, so code 2 comes from Run
        // and not from the parser.
        QVERIFY2(options.Parse(QStringList{"leitor-ensaios"} + arguments +
                               QStringList{"--saida", fileName}),
                 qPrintable(options.ErrorText()));
        const int result = ReportCommand::Run(options.Parser(), out, err);
        QCOMPARE(result, exitCode);
        if (exitCode == 0) {
            QVERIFY2(pdfText(fileName).contains(expected), qPrintable(pdfText(fileName).left(600)));
        } else {
            QVERIFY2(errText.contains(expected), qPrintable(errText));
            // A failed command must not leave an empty or partial PDF that a calling script could
            // take for a result.
            QVERIFY(!QFile::exists(fileName));
        }
    }

    // The list itself can be made here, and the failure comes from saving it. It must end as exit
    // code 1 with a message on the error stream, and not as an exception that leaves Run.
    void commandReportsAnUnwritablePath() {
        QString outText;
        QString errText;
        QTextStream out(&outText);
        QTextStream err(&errText);
        ProgramOptions options;
        QVERIFY(options.Parse({"leitor-ensaios", "--pdf", "equipamentos", "--cliente", "7",
                               "--saida", "/nonexistent-dir/x.pdf"}));
        QCOMPARE(ReportCommand::Run(options.Parser(), out, err), 1);
        QVERIFY2(errText.contains("Não foi possível gravar o arquivo"), qPrintable(errText));
    }
};

// The application object created by this macro is needed for the windows and previews opened
// above.
QTEST_MAIN(TestReports)
#include "tst_reports.moc"
