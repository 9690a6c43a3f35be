/*
 * Builds a small transformer database in a fresh program directory, then checks the gas history
 * read back from it and the opinion page drawn from that history. The rows are written once in
 * initTestCase through the global services object and are only read afterwards, so the tests do
 * not depend on one another. A page test follows one path: DgaHistory loads an equipment or a
 * client, resultRow fetches the report on view, InputFor joins the two, and Show fills the text,
 * the reading and the diagrams. The last test uses no rows and measures the label rectangles of
 * diagrams standing alone.
 */
#include "app/AppServices.h"
#include "browse/DgaDiagram.h"
#include "browse/DgaOpinionPage.h"
#include "dga/DuvalMethod.h"
#include "platform/Query.h"
#include "results/DgaHistory.h"
#include "support/TestSupport.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QtTest>

#include <memory>

namespace {

// Serves the inserts below and drops what RunSql returns; resultRow passes false as the last
// argument instead and keeps the query.
void exec(const QString& sql) {
    services->RunSql(0, sql, true);
}

// The year is text and goes into the statement unquoted, so "NULL" becomes an SQL null, which the
// unknown age test relies on. Client 7, type 1 and category A are fixed and must match the rows
// initTestCase inserts.
void equipment(const QString& serie, const QString& year, int fluid) {
    exec(QStringLiteral(
             "insert into aaa (aaa_serie, aab_tipo, aaa_descri, aae_cli, aaa_fabricacao, "
             "aad_fluido, aaa_potencia, aaa_tensaop, aaa_tensaos, aaa_vol, aal_cat, aaa_unidpot) "
             "values ('%1', 1, '%1', 7, %2, %3, '500', 13.8, 0.38, 1000, 'A', 'kVA')")
             .arg(serie, year)
             .arg(fluid));
}

// A report of a sealed transformer (O2/N2 = 0,02) with the given hydrogen.
void report(int sample, const QString& serie, const QString& date, double hydrogen,
            int criticality) {
    // The sample row goes in first and the gas row second; both carry the same aac_amostra, the
    // key on which resultRow joins them.
    exec(QStringLiteral("insert into aac (aac_amostra, aaa_serie, aac_tipo, aae_cli) values (%1, "
                        "'%2', 1, 7)")
             .arg(sample)
             .arg(serie));
    // Only the sample, date, hydrogen and criticality vary. One date fills both aan_data and
    // aan_dtensaio. The fixed gases matter to the expectations below: 1000 / 50000 gives the ratio
    // 0,02, and CH4 20, C2H4 10, C2H2 0 place the Duval point, so changing them moves the expected
    // zones.
    exec(QStringLiteral(
             "insert into aan (aac_amostra, aan_relatorio, aan_data, aan_dtensaio, "
             "aan_hidrogenio, aan_oxigenio, aan_nitrogenio, aan_metano, aan_monoxido, "
             "aan_dioxido, aan_etileno, aan_etano, aan_acetileno, aan_criticidade) values "
             "(%1, 'R-%1', '%2', '%2', %3, 1000, 50000, 20, 300, 2500, 10, 15, 0, %4)")
             .arg(sample)
             .arg(date)
             .arg(hydrogen)
             .arg(criticality));
}

// The other gases equal those of a report, so hydrogen alone tells which source a merged sample
// came from. The control number must differ between entries of one equipment, as 1 and 2 do for
// TR1.
void historyEntry(const QString& serie, int control, const QString& date, double hydrogen) {
    exec(QStringLiteral(
             "insert into aas (aaa_serie, aae_cli, aas_ctrl, aas_data, aas_hidrogenio, "
             "aas_oxigenio, aas_nitrogenio, aas_metano, aas_monoxido, aas_dioxido, aas_etileno, "
             "aas_etano, aas_acetileno) values ('%1', 7, %2, '%3', %4, 1000, 50000, 20, 300, "
             "2500, 10, 15, 0)")
             .arg(serie)
             .arg(control)
             .arg(date)
             .arg(hydrogen));
}

// The caller owns the query and must keep it alive while InputFor or SampleOf reads from it. Each
// sample number is inserted once in both tables, so the join gives a single row.
std::unique_ptr<Query> resultRow(int sample) {
    return services->RunSql(
        0,
        QStringLiteral("select a.*, b.* from aac a join aan b on b.aac_amostra = "
                       "a.aac_amostra where a.aac_amostra = %1")
            .arg(sample),
        false);
}

}  // namespace

// The program's reading of a chromatography result on a real database file: the equipment's
// history as read from reports and history entries, and the "Segunda opinião" page drawn from it.
class TestDgaOpinion : public QObject {
    Q_OBJECT

private:
    // Created in initTestCase and kept through all tests because their rows live in its database;
    // cleanupTestCase releases it while the application still exists.
    std::unique_ptr<QnTest::ProgramDir> m_dir;

private Q_SLOTS:
    // The engine, the directory and the data module come before the first insert, and the lookup
    // rows before the equipment and reports that use their codes. A failed QVERIFY here makes Qt
    // Test skip the test functions, so none runs on a half-built database.
    void initTestCase() {
        QnTest::InitEngine();
        m_dir = std::make_unique<QnTest::ProgramDir>();
        QVERIFY(m_dir->createDataModule());
        exec(QStringLiteral("insert into aab values (1, 'Transformador')"));
        exec(QStringLiteral("insert into aad values (1, 'Óleo Mineral')"));
        // A name of no known family is read as mineral oil.
        exec(QStringLiteral("insert into aad values (2, 'Óleo Isolante Tipo X')"));
        exec(QStringLiteral("insert into aad values (3, 'Óleo Vegetal Isolante')"));
        exec(QStringLiteral("insert into aad values (4, 'Silicone')"));
        exec(QStringLiteral("insert into aal values ('A')"));
        exec(QStringLiteral("insert into aae values (7, 'Companhia Sete', NULL, NULL)"));
        // Manufactured in 2000, TR1 is 24 years old at its sample of 2024, the age behind the
        // Table 1 limit quoted in the page test.
        equipment(QStringLiteral("TR1"), QStringLiteral("2000"), 1);
        equipment(QStringLiteral("TR2"), QStringLiteral("NULL"), 2);
        historyEntry(QStringLiteral("TR1"), 1, QStringLiteral("2022-01-10"), 5);
        report(1, QStringLiteral("TR1"), QStringLiteral("2023-01-10"), 10, 1);
        report(2, QStringLiteral("TR1"), QStringLiteral("2023-07-10"), 30, 1);
        // The laboratory's history repeats the report of this date with another value.
        historyEntry(QStringLiteral("TR1"), 2, QStringLiteral("2023-07-10"), 999);
        report(3, QStringLiteral("TR1"), QStringLiteral("2024-01-10"), 60, 1);
        report(4, QStringLiteral("TR2"), QStringLiteral("2024-02-01"), 5, 4);
        // VEG1 gets two reports, so one is left as an earlier point when the later one is on view;
        // SIL1 gets a single report.
        equipment(QStringLiteral("VEG1"), QStringLiteral("2015"), 3);
        report(5, QStringLiteral("VEG1"), QStringLiteral("2023-01-10"), 10, 1);
        report(6, QStringLiteral("VEG1"), QStringLiteral("2024-01-10"), 60, 1);
        equipment(QStringLiteral("SIL1"), QStringLiteral("2015"), 4);
        report(7, QStringLiteral("SIL1"), QStringLiteral("2024-01-10"), 60, 4);
    }

    void cleanupTestCase() { m_dir.reset(); }

    // Three reports and two history entries make five rows for TR1 but four samples, because
    // 2023-07-10 occurs in both sources and counts once. The samples must come out in date order,
    // whatever table they were read from.
    void historyOfOneEquipment() {
        DgaHistory history;
        history.LoadEquipment(7, QStringLiteral("TR1"));
        const DgaHistory::Equipment* tr1 = history.Find(QStringLiteral("TR1"));
        QVERIFY(tr1 != nullptr);
        // With value_or a missing year compares as 0 and fails the test, instead of reading an
        // empty optional.
        QCOMPARE(tr1->ManufactureYear.value_or(0), 2000);
        QCOMPARE(tr1->Fluid, QStringLiteral("Óleo Mineral"));
        QList<QDate> dates;
        QList<double> hydrogen;
        for (const DgaSample& sample : tr1->Samples) {
            dates << sample.Date;
            hydrogen << sample.Value(DgaGas::H2);
        }
        QCOMPARE(dates, (QList<QDate>{QDate(2022, 1, 10), QDate(2023, 1, 10), QDate(2023, 7, 10),
                                      QDate(2024, 1, 10)}));
        // The report wins over the history entry of its date.
        QCOMPARE(hydrogen, (QList<double>{5, 10, 30, 60}));
        // TR2 belongs to the same client, so finding it here would mean the load was limited by
        // client and not by serial number.
        QVERIFY(history.Find(QStringLiteral("TR2")) == nullptr);
    }

    // Loading by client must bring every equipment of client 7, including one with no manufacture
    // year, whose optional stays empty instead of holding 0.
    void historyOfAClient() {
        DgaHistory history;
        history.LoadClient(7);
        QCOMPARE(history.Find(QStringLiteral("TR1"))->Samples.size(), 4);
        const DgaHistory::Equipment* tr2 = history.Find(QStringLiteral("TR2"));
        QVERIFY(tr2 != nullptr);
        QVERIFY(!tr2->ManufactureYear.has_value());
        QCOMPARE(tr2->Samples.size(), 1);
        // No equipment is inserted for client 8, so a null result shows that a second load
        // replaces the first instead of adding to it. The pointer tr2 belongs to the first load
        // and is not used after this.
        history.LoadClient(8);
        QVERIFY(history.Find(QStringLiteral("TR1")) == nullptr);
    }

    void pageShowsReasonsAndDrawsHistory() {
        DgaHistory history;
        history.LoadEquipment(7, QStringLiteral("TR1"));
        const auto row = resultRow(3);
        QVERIFY(!row->IsEmpty());
        DgaOpinionPage page;
        page.resize(900, 700);
        page.Show(history.InputFor(*row, false));
        // H2 5, 10, 30, 60 over two years: about 26 µL/L a year, beyond Table 4 (20) while
        // every level is within Table 1 (75 at 24 years): IEEE C57.104-2019 status 2.
        QCOMPARE(page.Reading().IeeeStatus, 2);
        const QString text = page.Text();
        QVERIFY2(text.contains(QStringLiteral("acima da Tabela 4")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("coletar amostra de confirmação")));
        QVERIFY(text.contains(QStringLiteral("Laboratório: Rotina")));
        QVERIFY(text.contains(QStringLiteral("Triângulo de Duval 1: CH4")));
        QVERIFY(text.contains(QStringLiteral("Pentágono de Duval 1: H2")));
        // CH4 20, C2H4 10, C2H2 0 lie within their typical values: no zone, but the point is
        // still drawn.
        QVERIFY2(text.contains(QStringLiteral("Duval: Triângulo 1 —, ")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("—: gases abaixo dos valores típicos (IEC 60599)")));
        QVERIFY(text.contains(QStringLiteral("Fluido: Óleo Mineral (óleo mineral)")));

        DgaDiagram* triangle = page.Triangle();
        // TR1 has four samples: the one on view is the current point, and the three earlier ones
        // form the path.
        QCOMPARE(triangle->Path().size(), 3);
        // The expected point is worked out afresh from the same row. The comparison therefore
        // checks that the page passed the right sample to the right diagram, not that the
        // projection itself is correct.
        const DgaSample current =
            DgaHistory::SampleOf(*row, QStringLiteral("AAN"), QStringLiteral("AAN_DTENSAIO"));
        QCOMPARE(triangle->Current(), DuvalMethod::PointOf(DuvalZones::Triangle1(), current));
        QCOMPARE(page.Pentagon1()->Path().size(), 3);
        QVERIFY(page.Pentagon1()->Current().has_value());

        // The current sample is drawn as a red point where the diagram maps it.
        page.show();
        // The layout gives the diagram its final size when the window is shown, and both the grab
        // and ToWidget depend on that size.
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const QImage image = triangle->grab().toImage();
        // The widget position is used directly as an image pixel, which holds when one widget unit
        // is one pixel.
        const QPoint at = triangle->ToWidget(*triangle->Current()).toPoint();
        QCOMPARE(image.pixelColor(at), QColor(255, 0, 0));
    }

    // TR2 covers the gaps in the data: no year gives an unknown age, and the unfamiliar fluid name
    // sets OtherFluid while the mineral oil criteria still apply. Its only report is the current
    // one, so the path is empty but the point exists.
    void pageOfAnotherFluidWithoutHistory() {
        DgaHistory history;
        history.LoadEquipment(7, QStringLiteral("TR2"));
        const auto row = resultRow(4);
        DgaOpinionPage page;
        page.Show(history.InputFor(*row, true));
        QVERIFY(page.Reading().OtherFluid);
        QVERIFY(page.Text().contains(
            QStringLiteral("critérios para óleo mineral (Óleo Isolante Tipo X)")));
        QVERIFY(page.Text().contains(QStringLiteral("idade desconhecida")));
        QVERIFY(page.Triangle()->Path().isEmpty());
        QVERIFY(page.Triangle()->Current().has_value());
    }

    // A natural ester is read and drawn by Triangle 3 alone, with its earlier samples.
    void pageOfNaturalEster() {
        DgaHistory history;
        history.LoadEquipment(7, QStringLiteral("VEG1"));
        const auto row = resultRow(6);
        DgaOpinionPage page;
        page.resize(900, 700);
        page.Show(history.InputFor(*row, false));
        const QString text = page.Text();
        QVERIFY2(text.contains(QStringLiteral("Fluido: Óleo Vegetal Isolante (éster natural)")),
                 qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("IEEE C57.104-2019: não se aplica a éster natural")));
        QVERIFY(text.contains(QStringLiteral("IEC 60599: não se aplica a éster natural")));
        // CH4 20, C2H2 0, C2H4 10: 66,67 %, 0 %, 33,33 % is T1 of Triangle 3.
        QVERIFY(text.contains(QStringLiteral("Duval: Triângulo 3 T1")));
        QVERIFY(!text.contains(QStringLiteral("Pentágono")));
        // Status 0 stands for no IEEE status at all, in agreement with the text that the guide
        // does not apply to this fluid.
        QCOMPARE(page.Reading().IeeeStatus, 0);
        DgaDiagram* triangle = page.Triangle();
        // Addresses are compared, so Triangle3() must return the same object on each call; an
        // equal copy would fail.
        QCOMPARE(&triangle->Method(), &DuvalZones::Triangle3());
        const DgaSample current =
            DgaHistory::SampleOf(*row, QStringLiteral("AAN"), QStringLiteral("AAN_DTENSAIO"));
        QCOMPARE(triangle->Current(), DuvalMethod::PointOf(DuvalZones::Triangle3(), current));
        QCOMPARE(triangle->Path().size(), 1);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(triangle->isVisible());
        QVERIFY(!page.Pentagon1()->isVisible());
        // Only visible labels are gathered, because findChildren also returns hidden ones, and a
        // hidden caption must not count as shown.
        const QStringList captions = [&page] {
            QStringList texts;
            for (const QLabel* label : page.findChildren<QLabel*>()) {
                if (label->isVisible()) {
                    texts << label->text();
                }
            }
            return texts;
        }();
        QVERIFY2(captions.contains(QStringLiteral("Triângulo de Duval 3")),
                 qPrintable(captions.join(", ")));
        QVERIFY(!captions.contains(QStringLiteral("Triângulo de Duval 1")));
        const QImage image = triangle->grab().toImage();
        QCOMPARE(image.pixelColor(triangle->ToWidget(*triangle->Current()).toPoint()),
                 QColor(255, 0, 0));

        // The same page shown next for mineral oil goes back to Triangle 1 and Pentagon 1.
        history.LoadEquipment(7, QStringLiteral("TR1"));
        page.Show(history.InputFor(*resultRow(3), false));
        QCOMPARE(&page.Triangle()->Method(), &DuvalZones::Triangle1());
        QVERIFY(page.Pentagon1()->isVisible());
    }

    // With no published method for the fluid, the page must give no status, report no disagreement
    // and hide both diagrams. The window is shown first, since isVisible is false for any child of
    // an unshown page and the checks would then prove nothing.
    void pageOfSilicone() {
        DgaHistory history;
        history.LoadEquipment(7, QStringLiteral("SIL1"));
        DgaOpinionPage page;
        page.Show(history.InputFor(*resultRow(7), false));
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const QString text = page.Text();
        QVERIFY2(text.contains(QStringLiteral(
                     "Fluido: Silicone (silicone); métodos: sem método publicado para silicone "
                     "neste programa")),
                 qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("IEEE C57.104-2019: status")));
        QVERIFY(!text.contains(QStringLiteral("Discordância")));
        QCOMPARE(page.Reading().IeeeStatus, 0);
        QVERIFY(!page.Triangle()->isVisible());
        QVERIFY(!page.Pentagon1()->isVisible());
    }

    // Every corner of a diagram is named inside the widget, away from the shape, and no zone's
    // code covers a corner's name, at the drawing's usual and smallest sizes.
    void labelsAreWholeAndApart_data() {
        // The method column holds 1 or 3 for the triangle of that number and 0 for Pentagon 1.
        QTest::addColumn<int>("method");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QStringList>("corners");
        // Both sizes come from a Triangle 1 diagram and are reused for the other shapes, so each
        // must fit its labels into the same space.
        const QSize usual = DgaDiagram(DuvalZones::Triangle1()).sizeHint();
        const QSize smallest = DgaDiagram(DuvalZones::Triangle1()).minimumSizeHint();
        const QStringList triangle{"CH4", "C2H4", "C2H2"};
        const QStringList pentagon{"H2", "C2H6", "CH4", "C2H4", "C2H2"};
        QTest::newRow("triangle 1") << 1 << usual << triangle;
        QTest::newRow("triangle 1, smallest") << 1 << smallest << triangle;
        QTest::newRow("triangle 3") << 3 << usual << triangle;
        QTest::newRow("triangle 3, smallest") << 3 << smallest << triangle;
        QTest::newRow("pentagon 1") << 0 << usual << pentagon;
        QTest::newRow("pentagon 1, smallest") << 0 << smallest << pentagon;
        QTest::newRow("pentagon 1, wide") << 0 << QSize(700, 300) << pentagon;
    }

    void labelsAreWholeAndApart() {
        QFETCH(int, method);
        QFETCH(QSize, size);
        QFETCH(QStringList, corners);
        DgaDiagram diagram(method == 1   ? DuvalZones::Triangle1()
                           : method == 3 ? DuvalZones::Triangle3()
                                         : DuvalZones::Pentagon1());
        // The diagram is never shown; Labels must work from the size set here.
        diagram.resize(size);
        const QList<DgaDiagram::Label> labels = diagram.Labels();
        QStringList cornerNames;
        QList<QRectF> cornerBoxes;
        for (const DgaDiagram::Label& label : labels) {
            if (label.corner) {
                cornerNames << label.text;
                cornerBoxes << label.rect;
                QVERIFY2(QRectF(diagram.rect()).contains(label.rect), qPrintable(label.text));
            }
        }
        // Sets are compared because the order of the labels is free.
        QCOMPARE(QSet<QString>(cornerNames.begin(), cornerNames.end()),
                 QSet<QString>(corners.begin(), corners.end()));
        // A second pass is needed because a zone code may come before a corner in the list. Equal
        // rectangles are let through so that a corner is not tested against itself, while two
        // different corners must still stay apart.
        for (const DgaDiagram::Label& label : labels) {
            for (const QRectF& corner : cornerBoxes) {
                QVERIFY2(label.rect == corner || !label.rect.intersects(corner),
                         qPrintable(label.text));
            }
        }
    }
};

QTEST_MAIN(TestDgaOpinion)
#include "tst_dgaopinion.moc"
