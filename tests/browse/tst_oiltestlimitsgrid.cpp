/*
 * Checks how physico-chemical results are marked against the limits of their equipment's category,
 * on data imported once from an SQL fixture. The same judgement is followed through the data
 * class, the limit cache, the painted grid, the detail window and the export column, so a change
 * to the rule shows up in several tests. Tests on real windows first choose an equipment and a
 * report with selectResult, then grab the widgets and compare pixels with OutsideLimitColor. The
 * clock is fixed and one client is activated before any dataset is opened.
 */
#include "app/AppServices.h"
#include "app/ProgramConnections.h"
#include "browse/AnalysesManager.h"
#include "browse/OilTestDetailWindow.h"
#include "platform/Clock.h"
#include "platform/DataGrid.h"
#include "platform/Field.h"
#include "platform/FieldEdit.h"
#include "platform/Query.h"
#include "platform/QueryTableModel.h"
#include "results/AnalysesManagerData.h"
#include "results/OilTestLimitCache.h"
#include "support/TestSupport.h"
#include "sync/FileImport.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QTabWidget>
#include <QToolTip>
#include <QtTest>

#include <memory>

namespace {
// Lies inside the year that openAllYear covers, so the outcome does not depend on the day the
// tests run.
const QDateTime kNow(QDate(2025, 5, 15), QTime(10, 0));

// Category A: mín 30, min 40, máx 0,5, máx 0,20, máx 35, máx 50 ("Teor de Pcb" in another letter
// case is not the PCB row). Category "a" has an acidity row only.
void selectResult(Query* equipment, Query* fisico, const QString& serie, const QString& report) {
    // The equipment is located first and the report second, so the search in Fisico runs with the
    // wanted equipment already current. Both datasets are left on the chosen records, and the
    // callers rely on that position.
    QVERIFY(equipment->Locate(QStringLiteral("AAA_SERIE"), serie, false));
    QVERIFY(fisico->Locate(QStringLiteral("AAO_RELATORIO"), report, false));
}

// The manager's datasets over the whole year of the results.
void openAllYear(AnalysesManagerData& data) {
    // An empty QTime beside a valid date means midnight, so both ends of the interval are at
    // 00:00. The interval is set before the dataset is opened, and the filter is applied last.
    data.ChangeInterval(QDateTime(QDate(2025, 1, 1), QTime()),
                        QDateTime(QDate(2025, 12, 31), QTime()));
    data.IBrwSrc->Open();
    data.ApplyDateFilter();
}

// The colour inside a box, just within its frame, left of its text.
QColor boxBackground(QWidget* box) {
    // Measured from the bottom edge, so the sample keeps the same distance from the frame whatever
    // the height of the box.
    const QImage image = box->grab().toImage();
    return QColor(image.pixel(4, image.height() - 4));
}

// qGray runs from 0 for black to 255 for white; anything under 100 counts as text when the pixels
// of a painted cell are examined.
bool isDark(QRgb pixel) {
    return qGray(pixel) < 100;
}
}  // namespace

// Physico-chemical values against their category's limits where results are shown: the manager's
// grid (painted cells and tool tips), the detail window and the export's "Fora do especificado".
class TestOilTestLimitsGrid : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QnTest::ProgramDir> m_dir;

private Q_SLOTS:
    void initTestCase() {
        QnTest::InitEngine();
        // Installed before the data module is created, so that code run during its creation
        // already sees the fixed time; cleanupTestCase removes it again with an empty source.
        Clock::SetSource([] { return kNow; });
        m_dir = std::make_unique<QnTest::ProgramDir>();
        QVERIFY(m_dir->createDataModule());
        FileImport import;
        QVERIFY(import.Execute(QStringLiteral(QN_TEST_FIXTURES_DIR "/browse/limits.sql")));
        // The import must both succeed and leave an empty log; on failure the log is printed,
        // which shows what went wrong in the fixture.
        QVERIFY2(import.Log().isEmpty(), qPrintable(import.Log().join('\n')));
        services->Info.Activate(5, QStringLiteral("Energia Cinco"), QString());
    }

    void cleanupTestCase() {
        Clock::SetSource({});
        m_dir.reset();
    }

    // Each limited property is tried around its limit: a máx fails only above it and a mín only
    // below it, so a value equal to the limit passes. The tip is expected even for a passing
    // value, while an empty tip means that no limit was checked for the cell. That separates
    // "passed" from "not checked", which both have outside set to false.
    void cellChecks_data() {
        QTest::addColumn<QString>("serie");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("outside");
        QTest::addColumn<QString>("tip");
        QTest::newRow("acidity just above") << "L100"
                                            << "F-OUT"
                                            << "AAO_ACIDEZ" << true << "máx 0,20 (categoria A)";
        QTest::newRow("acidity on the limit") << "L100"
                                              << "F-EDGE"
                                              << "AAO_ACIDEZ" << false << "máx 0,20 (categoria A)";
        QTest::newRow("acidity just inside") << "L100"
                                             << "F-IN"
                                             << "AAO_ACIDEZ" << false << "máx 0,20 (categoria A)";
        QTest::newRow("water just above") << "L100"
                                          << "F-OUT"
                                          << "AAO_TEORAGUA" << true << "máx 35 (categoria A)";
        QTest::newRow("water on the limit") << "L100"
                                            << "F-IN"
                                            << "AAO_TEORAGUA" << false << "máx 35 (categoria A)";
        QTest::newRow("interfacial tension just below")
            << "L100"
            << "F-EDGE"
            << "AAO_TENSAOINTERFACIAL" << true << "mín 40 (categoria A)";
        QTest::newRow("interfacial tension on the limit")
            << "L100"
            << "F-OUT"
            << "AAO_TENSAOINTERFACIAL" << false << "mín 40 (categoria A)";
        QTest::newRow("power factor just above")
            << "L100"
            << "F-EDGE"
            << "AAO_FATORPOTENCIA" << true << "máx 0,5 (categoria A)";
        QTest::newRow("power factor just inside")
            << "L100"
            << "F-IN"
            << "AAO_FATORPOTENCIA" << false << "máx 0,5 (categoria A)";
        QTest::newRow("PCB above") << "L100"
                                   << "F-EDGE"
                                   << "AAO_TEORPCB" << true << "máx 50 (categoria A)";
        QTest::newRow("PCB on the limit") << "L100"
                                          << "F-OUT"
                                          << "AAO_TEORPCB" << false << "máx 50 (categoria A)";
        // NBR-6869 is 0: the IEC value is the one checked, the 0 is not.
        QTest::newRow("dielectric IEC below") << "L100"
                                              << "F-OUT"
                                              << "AAO_RIGIDEZ2" << true << "mín 30 (categoria A)";
        // At most one of the two dielectric columns is checked per report. In F-OUT the NBR-6869
        // value is 0, so RIGIDEZ2 is judged and this cell stays bare; in F-IN it is given, so
        // RIGIDEZ1 is judged and RIGIDEZ2 stays bare.
        QTest::newRow("dielectric NBR-6869 of 0 unmarked") << "L100"
                                                           << "F-OUT"
                                                           << "AAO_RIGIDEZ1" << false << "";
        QTest::newRow("dielectric NBR-6869 on the limit")
            << "L100"
            << "F-IN"
            << "AAO_RIGIDEZ1" << false << "mín 30 (categoria A)";
        // NBR-6869 given: the low IEC value beside it is not the printed one.
        QTest::newRow("dielectric IEC beside NBR-6869 unmarked") << "L100"
                                                                 << "F-IN"
                                                                 << "AAO_RIGIDEZ2" << false << "";
        QTest::newRow("dielectric NBR-6869 below")
            << "L100"
            << "F-EDGE"
            << "AAO_RIGIDEZ1" << true << "mín 30 (categoria A)";
        QTest::newRow("column without a limit") << "L100"
                                                << "F-OUT"
                                                << "AAO_COR" << false << "";
        // Category "a" is not "A": only its own acidity row applies.
        QTest::newRow("category in another letter case: own row")
            << "L200"
            << "F-LOWER"
            << "AAO_ACIDEZ" << true << "máx 0,01 (categoria a)";
        QTest::newRow("category in another letter case: no row, no mark")
            << "L200"
            << "F-LOWER"
            << "AAO_TEORAGUA" << false << "";
        QTest::newRow("parameter in another letter case is no limit")
            << "L200"
            << "F-LOWER"
            << "AAO_TEORPCB" << false << "";
    }

    void cellChecks() {
        QFETCH(QString, serie);
        QFETCH(QString, report);
        QFETCH(QString, field);
        QFETCH(bool, outside);
        QFETCH(QString, tip);
        AnalysesManagerData data;
        openAllYear(data);
        selectResult(data.IBrwSrc, data.Fisico, serie, report);
        // RecNo counts records from 1 and the cell functions count rows from 0.
        const int row = data.Fisico->RecNo() - 1;
        const std::optional<OilTestCheck> check = data.FisicoCellCheck(field, row);
        // No check and a passed check both come out as false here; the tool tip on the next line
        // tells them apart.
        QCOMPARE(check.has_value() && check->outside, outside);
        QCOMPARE(data.FisicoCellToolTip(field, row), tip);
    }

    // Six lookups on two categories must cause two loads. The keys have to be case-sensitive: if
    // "A" and "a" shared an entry there would be one load, and one of the two acidity limits would
    // be wrong.
    void limitsAreReadOncePerCategory() {
        int loads = 0;
        OilTestLimitCache cache([&loads](const QString& category) {
            ++loads;
            return OilTestLimits::Load(connections->fbConn, category);
        });
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(cache.For("A").LimitText(OilTestProperty::Neutralisation),
                     QString("máx 0,20"));
            QCOMPARE(cache.For("a").LimitText(OilTestProperty::Neutralisation),
                     QString("máx 0,01"));
        }
        QCOMPARE(loads, 2);
    }

    void gridPaintsOutsideCellsLightRed() {
        auto* w = new AnalysesManager;
        w->resize(1400, 800);
        w->show();
        // The selection colour is compared later with the palette's Active group, which applies
        // only in the active window.
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->PageControl2->setCurrentIndex(1);
        DataGrid* grid = w->DBGrid3;
        // F-IN is made current so that F-OUT is not the selected row; otherwise the selection
        // colour could hide the warning colour being tested.
        selectResult(w->IBrwSrc, w->Fisico, "L100", "F-IN");
        QCoreApplication::processEvents();
        // Searches with ValueAt, which takes a row number, so the current record stays on F-IN.
        // The row is the same in dataset and grid, but the column is not: it is looked up through
        // ColumnOfField. An unknown report gives an invalid index, which the test checks for.
        const auto indexOf = [&](const QString& report, const QString& field) {
            for (int row = 0; row < w->Fisico->RecordCount(); ++row) {
                const Field* reportField = w->Fisico->FieldByName("AAO_RELATORIO");
                if (w->Fisico->ValueAt(row, reportField->Index()).toString() == report) {
                    return grid->Model()->index(
                        row, grid->Model()->ColumnOfField(w->Fisico->FieldByName(field)));
                }
            }
            return QModelIndex();
        };
        // Scrolling comes first, because visualRect is relative to the viewport and changes with
        // the scroll position. The pixel lies two steps inside the corner, clear of the cell's
        // border and its text.
        const auto background = [&](const QModelIndex& index) {
            grid->scrollTo(index);
            const QRect rect = grid->visualRect(index);
            const QImage image = grid->viewport()->grab().toImage();
            return QColor(image.pixel(rect.left() + 2, rect.top() + 2));
        };
        const QModelIndex outside = indexOf("F-OUT", "AAO_ACIDEZ");
        const QModelIndex inside = indexOf("F-OUT", "AAO_TENSAOINTERFACIAL");
        QVERIFY(outside.isValid() && inside.isValid());
        QCOMPARE(background(outside), AnalysesManager::OutsideLimitColor());
        // Both cells belong to F-OUT, so the row of the first serves for the second. RowColor
        // takes a row number counted from 1, hence the added one.
        QCOMPARE(background(inside), DataGrid::RowColor(outside.row() + 1));

        // The value stays readable: its text is drawn in dark pixels over the red.
        const QRect rect = grid->visualRect(outside);
        // Cut down to the one cell, so that dark text in neighbouring cells is not counted.
        const QImage image = grid->viewport()->grab().toImage().copy(rect);
        int dark = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                dark += isDark(image.pixel(x, y)) ? 1 : 0;
            }
        }
        // More than five dark pixels are asked for, so that a few stray ones do not pass for a
        // written value.
        QVERIFY2(dark > 5, qPrintable(QString::number(dark)));

        // The tool tip names the limit and the category.
        QHelpEvent help(QEvent::ToolTip, grid->visualRect(outside).center(),
                        grid->viewport()->mapToGlobal(grid->visualRect(outside).center()));
        // Sent straight to the viewport, the event is handled before sendEvent returns, so the tip
        // can be read at once without waiting for a hover delay.
        QApplication::sendEvent(grid->viewport(), &help);
        QCOMPARE(QToolTip::text(), QString("máx 0,20 (categoria A)"));

        // The selected cell keeps the selection colour, apart from the warning.
        grid->setFocus();
        grid->setCurrentIndex(outside);
        QTRY_VERIFY(grid->hasFocus());
        const QColor selection = grid->palette().color(QPalette::Active, QPalette::Highlight);
        // Makes sure the two colours differ in the first place; if they were equal, the check on
        // the selected cell could not tell selection from warning.
        QVERIFY(selection != AnalysesManager::OutsideLimitColor());
        const QColor selected = background(outside);
        QVERIFY(selected != AnalysesManager::OutsideLimitColor());
        // The style shades the selection slightly.
        QVERIFY2(qAbs(selected.red() - selection.red()) < 16 &&
                     qAbs(selected.green() - selection.green()) < 16 &&
                     qAbs(selected.blue() - selection.blue()) < 16,
                 qPrintable(selected.name()));
        delete w;
    }

    void detailMarksBoxesAndListsFailures() {
        auto* w = new AnalysesManager;
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // The record is chosen before the detail window is built from the manager, so the window
        // opens on F-OUT.
        selectResult(w->IBrwSrc, w->Fisico, "L100", "F-OUT");
        auto* detail = new OilTestDetailWindow(w);
        detail->show();
        QVERIFY(QTest::qWaitForWindowExposed(detail));
        QStringList marked;
        // Boxes are collected in the order of Edits(), which puts acidity first. The label below
        // lists the same three failures in another order, with dielectric strength first, so the
        // two expected lists must not be aligned with each other.
        for (FieldEdit* edit : detail->Edits()) {
            if (boxBackground(edit) == AnalysesManager::OutsideLimitColor()) {
                marked << edit->DataField() + ": " + edit->toolTip();
            }
        }
        QCOMPARE(marked, QStringList({"AAO_ACIDEZ: máx 0,20 (categoria A)",
                                      "AAO_RIGIDEZ2: mín 30 (categoria A)",
                                      "AAO_TEORAGUA: máx 35 (categoria A)"}));
        QCOMPARE(detail->lblFora->text(),
                 QString("Fora do especificado: Rigidez Dielétrica (mín 30), Índice de "
                         "Neutralização (máx 0,20), Teor de Água (máx 35)"));
        // isHidden asks about the label's own state, so the answer does not depend on whether the
        // windows around it are visible.
        QVERIFY(!detail->lblFora->isHidden());
        delete detail;

        // A new window is built for the second report, so nothing can be left over from the marks
        // of the first.
        selectResult(w->IBrwSrc, w->Fisico, "L100", "F-IN");
        detail = new OilTestDetailWindow(w);
        detail->show();
        QVERIFY(QTest::qWaitForWindowExposed(detail));
        QVERIFY(detail->lblFora->isHidden());
        for (FieldEdit* edit : detail->Edits()) {
            QVERIFY2(boxBackground(edit) != AnalysesManager::OutsideLimitColor(),
                     qPrintable(edit->DataField()));
            // A passing value has no tip in this window, unlike in the grid, where the limit is
            // also shown for values that meet it.
            QVERIFY(edit->toolTip().isEmpty());
        }
        delete detail;
        delete w;
    }

    // The expected texts follow one fixed order of properties, each with its limit but without the
    // category. They agree with cellChecks: F-EDGE fails on dielectric strength, interfacial
    // tension, power factor and PCB, while its acidity, exactly on 0,20, is left out.
    void exportListsFailedProperties_data() {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("failed");
        QTest::newRow("three failures")
            << "F-OUT"
            << "Rigidez Dielétrica (mín 30), Índice de Neutralização (máx 0,20), Teor de Água "
               "(máx 35)";
        QTest::newRow("all on or inside") << "F-IN"
                                          << "";
        QTest::newRow("four failures")
            << "F-EDGE"
            << "Rigidez Dielétrica (mín 30), Tensão Interfacial (mín 40), Fator de Potência "
               "(máx 0,5), Teor de PCB (máx 50)";
        QTest::newRow("category a: its own row only") << "F-LOWER"
                                                      << "Índice de Neutralização (máx 0,01)";
    }

    void exportListsFailedProperties() {
        QFETCH(QString, report);
        QFETCH(QString, failed);
        AnalysesManagerData data;
        // No equipment is selected here: the export must hold the reports of all equipment in the
        // interval, since F-LOWER belongs to L200 and the others to L100.
        openAllYear(data);
        data.xlsFisico->Open();
        const Field* column = data.xlsFisico->FindField("AAO_FORA");
        QVERIFY(column != nullptr);
        QCOMPARE(column->DisplayLabel(), QString("Fora do especificado"));
        QVERIFY(data.xlsFisico->Locate("AAO_RELATORIO", report, false));
        // The field pointer was taken before Locate but reads the record that is current now, so
        // it gives the text of the report just found.
        QCOMPARE(column->AsString(), failed);
    }
};

// The included moc file is needed because the Q_OBJECT class is defined in this source file and
// not in a header; it has to come after the class.
QTEST_MAIN(TestOilTestLimitsGrid)
#include "tst_oiltestlimitsgrid.moc"
