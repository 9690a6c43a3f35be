/*
 * Drives the analyses manager window in-process against one temporary program directory whose
 * database is filled once from two SQL fixtures. A test opens the manager for a client, works it
 * through actions, keys and mouse clicks, then reads back datasets, grids, menus and status bar. A
 * modal window blocks the call that opens it, so a ModalDriver has to be built before that call
 * and answers from inside the modal event loop. The clock is fixed, which makes the expected
 * intervals constant. Tests share the database, the recorded help topics and the global CEquip
 * pointer, so cleanup deletes the window and checks that CEquip went with it.
 */
#include "app/AppServices.h"
#include "app/InstallSettings.h"
#include "app/ProgramConnections.h"
#include "browse/AnalysesFilterDialog.h"
#include "browse/AnalysesManager.h"
#include "browse/ChromatographyDetailWindow.h"
#include "browse/DateIntervalEditor.h"
#include "browse/DateIntervalSelector.h"
#include "browse/EquipmentDetailWindow.h"
#include "browse/IntervalKindFrame.h"
#include "browse/OilTestDetailWindow.h"
#include "forms/MainWindow.h"
#include "platform/Clock.h"
#include "platform/DataGrid.h"
#include "platform/DatabaseConnection.h"
#include "platform/FieldEdit.h"
#include "platform/FieldMemo.h"
#include "platform/Help.h"
#include "platform/HelpWindow.h"
#include "platform/MaskEdit.h"
#include "platform/Query.h"
#include "platform/QueryTableModel.h"
#include "platform/StatusBar.h"
#include "results/AnalysesManagerData.h"
#include "results/Criticality.h"
#include "support/LabFile.h"
#include "support/TestSupport.h"
#include "sync/FileImport.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Runs `answer` on the first modal window of class T that shows up (once), then lets the modal
// run go on. Counts how many were seen.
template <class T>
class ModalDriver {
public:
    // Polls from a timer because the call that opens a modal window does not return until that
    // window closes; only its nested event loop can run the answer. Build the driver before
    // triggering the action. The connection lives as long as m_timer, so the polling ends with the
    // driver.
    explicit ModalDriver(std::function<void(T*)> answer) : m_answer(std::move(answer)) {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
            // A modal window of another class gives null and is left alone, so two drivers can
            // wait side by side, one for the filter dialog and one for the date editor opened over
            // it. Once seen is 1 the driver stays silent, and a second window needs a driver of
            // its own.
            if (window == nullptr || seen > 0) {
                return;
            }
            // Held in a QPointer because the answer may close a window that deletes itself; the
            // check after the answer then finds null, not a dangling pointer.
            m_seen = window;
            // Counted before the answer runs: answers may spin an event loop of their own, where
            // this timer keeps firing, and would otherwise be started again on the same window.
            ++seen;
            m_answer(window);
            // A failed check inside the answer returns early: never leave the modal run hanging.
            if (m_seen && m_seen->isVisible()) {
                m_seen->reject();
            }
        });
        m_timer.start();
    }
    // Stays 0 when no matching window came up. Tests compare it with 1 after the trigger, since
    // checks inside an answer that never ran would fail nothing.
    int seen = 0;

private:
    std::function<void(T*)> m_answer;
    QPointer<T> m_seen;
    QTimer m_timer;
};

// Marks a checked entry with a trailing "*", so one list comparison covers captions, their order
// and the current choice, as in "Série*", "TAG Sete".
QStringList menuTexts(const QMenu* menu) {
    QStringList texts;
    for (QAction* action : menu->actions()) {
        texts << action->text() + (action->isChecked() ? QStringLiteral("*") : QString());
    }
    return texts;
}

// Finds the box by object name, "ed" plus the field, such as edAAA_SERIE. A missing box gives a
// marker text instead of an empty string, so a test expecting an empty field cannot pass because
// the box is gone.
QString editText(QWidget* window, const QString& field) {
    auto* edit = window->findChild<FieldEdit*>(QStringLiteral("ed") + field);
    return edit != nullptr ? edit->text() : QStringLiteral("<no box for %1>").arg(field);
}

// Searches the whole child tree, and the tests compare the titles in the order found. Adding or
// reordering group boxes changes these lists and also the index used to reach " Valores Obtidos ".
QStringList groupTitles(QWidget* window) {
    QStringList titles;
    for (QGroupBox* group : window->findChildren<QGroupBox*>()) {
        titles << group->title();
    }
    return titles;
}

// Takes direct children only, so labels inside nested containers do not mix in. They come in the
// order in which they were added to the parent.
QStringList labelTexts(QWidget* parent) {
    QStringList texts;
    for (QLabel* label : parent->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        texts << label->text();
    }
    return texts;
}

// Looks the column index up once and reads by row number from 0, without asking the dataset to
// move its current record. The list therefore shows both which rows are loaded and how they are
// sorted.
QStringList reports(Query* query, const QString& field) {
    QStringList values;
    const int index = query->FieldByName(field)->Index();
    for (int row = 0; row < query->RecordCount(); ++row) {
        values << query->ValueAt(row, index).toString();
    }
    return values;
}

// The "today" behind the expected dates: the last twelve months start on 15/05/2024 at 10:00, and
// the last year runs from 01/01/2024 to 31/12/2024. Moving it shifts which fixture rows fall
// inside the intervals.
const QDateTime kNow(QDate(2025, 5, 15), QTime(10, 0));

}  // namespace

// The analyses manager in-process: its layout, the grids following the equipment, the browsed
// dataset following the grid entered, the filter dialog, the detail windows and bad input.
class TestAnalysesManager : public QObject {
    Q_OBJECT

private:
    // Made in initTestCase and kept until cleanupTestCase, so rows stored by one test are still
    // there for the next unless that test removes them.
    std::unique_ptr<QnTest::ProgramDir> m_dir;
    // Turns null by itself if the window is destroyed early, so the delete in cleanup has no
    // effect then, nor after a test that opened no manager through openManager.
    QPointer<AnalysesManager> m_window;
    // Emptied after each test, which lets a test compare the whole list and so catch a surplus
    // help request as well as a wrong one.
    QStringList m_helpUrls;

    // Help requests are recorded instead of shown.
    void recordHelpUrls() {
        // Keeps only the fragment, for example "ctx-100". With an empty opener the real help
        // window comes up instead; helpOfTheChartAndExportWindows relies on that and puts this
        // recorder back afterwards.
        Help::SetOpener([this](const QUrl& url) {
            m_helpUrls << url.fragment();
            return true;
        });
    }

    // Activates the client before building the manager, which lists the equipment of the active
    // client. The two waits only warn, because QVERIFY expands to a plain return and cannot be
    // used in a function that returns a pointer. Tests that depend on the focus fail later at
    // their own checks.
    AnalysesManager* openManager(int client = 7) {
        services->Info.Activate(client, QStringLiteral("Cliente"), QString());
        m_window = new AnalysesManager;
        m_window->show();
        QApplication::setActiveWindow(m_window);
        if (!QTest::qWaitForWindowActive(m_window)) {
            qWarning("manager not active");
        }
        // Activation puts the focus into the equipment grid, which "enters" it.
        if (!QTest::qWaitFor([this] { return QApplication::focusWidget() == m_window->DBGrid1; })) {
            qWarning("the equipment grid did not get the focus");
        }
        return m_window;
    }

    // A serial that is not found marks the test as failed, but the check leaves this helper only,
    // and the calling test carries on with its next line.
    void selectEquipment(const QString& serie) {
        QVERIFY(m_window->IBrwSrc->Locate(QStringLiteral("AAA_SERIE"), serie, false));
    }

    // Clicks the tab as a user would, page 0 leading to DBGrid2 and page 1 to DBGrid3. It then
    // waits for the grid to hold the focus, because entering the grid is what switches the browsed
    // dataset; checks made earlier could still see the previous one.
    void enterPage(int page) {
        QApplication::setActiveWindow(m_window);
        QTabBar* tabs = m_window->PageControl2->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
        DataGrid* grid = page == 0 ? m_window->DBGrid2 : m_window->DBGrid3;
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(grid));
    }

    // Runs "Filtro" and lets `choose` act on the dialog before it is answered by `confirm`.
    // Returns what the dialog showed when it opened: the listed kind and the dates.
    QString runFilter(const std::function<void(AnalysesFilterDialog*)>& choose, bool confirm) {
        // Filled through a reference from inside the answer. That works because triggering the
        // action returns only when the dialog has closed, while these locals are still alive.
        QString opened;
        ModalDriver<AnalysesFilterDialog> driver([&](AnalysesFilterDialog* dialog) {
            // Read before choose changes anything, so it shows what the dialog offered by itself,
            // such as "Último ano: 01/01/2024 a 31/12/2024". With no dates in force nothing
            // follows the colon: "Todas as Datas: ".
            opened = dialog->FrameData1->ComboBox1->currentText() + QStringLiteral(": ") +
                     dialog->Label4->text();
            choose(dialog);
            (confirm ? dialog->actOk : dialog->actCancel)->trigger();
        });
        m_window->actFiltro->trigger();
        // Wrapped in a lambda because QCOMPARE returns without a value on failure, which would not
        // compile in a function returning a QString. A failure is still recorded for the running
        // test.
        [&] { QCOMPARE(driver.seen, 1); }();
        return opened;
    }

    // Uses the kind as the list index, so the enum values must match the order of the entries.
    static void choose(AnalysesFilterDialog* dialog, DateIntervalKind kind) {
        dialog->FrameData1->ComboBox1->setCurrentIndex(kind);
        // Setting the index in code does not emit activated, which Qt reserves for a user's
        // choice, so it is emitted by hand. For diCustomDates this opens the modal date editor,
        // and the call returns only after the editor has closed.
        emit dialog->FrameData1->ComboBox1->activated(kind);
    }

private slots:
    void initTestCase() {
        QnTest::InitEngine();
        Clock::SetSource([] { return kNow; });
        m_dir = std::make_unique<QnTest::ProgramDir>();
        QVERIFY(m_dir->createDataModule());
        QDir(m_dir->path()).mkpath(QStringLiteral("help"));
        // A stub is enough for tests that only record which topic was asked for.
        // helpOfTheChartAndExportWindows replaces it with the real help file, because it needs
        // sections to scroll to.
        QFile help(m_dir->file(QStringLiteral("help/index.html")));
        QVERIFY(help.open(QIODevice::WriteOnly));
        help.write("<html></html>");
        help.close();
        recordHelpUrls();

        for (const char* fixture : {"/browse/manager.sql", "/browse/serial-blanks.sql"}) {
            FileImport import;
            QVERIFY(import.Execute(QStringLiteral(QN_TEST_FIXTURES_DIR) + fixture));
            // A successful return is not taken as enough: the import log must be empty too, and
            // its lines become the failure message.
            QVERIFY2(import.Log().isEmpty(), qPrintable(import.Log().join('\n')));
        }
    }

    // Runs after each test, failed ones included. CEquip must be null again once the window is
    // deleted, so that the next test does not work on the pointer of a destroyed manager.
    void cleanup() {
        delete m_window;
        QVERIFY(CEquip == nullptr);
        m_helpUrls.clear();
    }

    // The help opener captures this object, so it is taken out before the object goes away. The
    // program directory is released last.
    void cleanupTestCase() {
        Help::SetOpener({});
        Clock::SetSource({});
        m_dir.reset();
    }

    void opensOnTheActiveClientsEquipment() {
        AnalysesManager* w = openManager();
        QCOMPARE(CEquip, w);
        QCOMPARE(w->windowTitle(), QString("Gerenciamento de Análises"));
        // The grids are numbered 1 for the equipment, 2 for the chromatography results and 3 for
        // the physico-chemical ones, so page 0 of the lower tabs is grid 2 and page 1 is grid 3.
        QCOMPARE(w->ActiveGrid(), 1);
        QCOMPARE(w->BrowseSource(), w->IBrwSrc);
        QCOMPARE(w->IBrwSrc->RecordCount(), 2);
        QCOMPARE(w->StatusBar1->PanelText(0), QString("Registros"));
        QCOMPARE(w->StatusBar1->PanelText(3), QString("2"));
        // Seen from the fixed day, 15/05/2025, this opening span starts three months back and ends
        // on the last day of the current month.
        QCOMPARE(w->StatusBar1->PanelText(4),
                 QString("Amostras compreendidas entre: 15/02/2025 e 31/05/2025"));
        QCOMPARE(w->PageControl1->tabText(0), QString("Equipamentos"));
        QCOMPARE(w->PageControl2->tabText(0), QString("Análises Cromatográficas"));
        QCOMPARE(w->PageControl2->tabText(1), QString("Análises Físico-Químicas"));
        // The lower tabs take 40 percent of the panel's height; one pixel of difference is allowed
        // for rounding.
        QVERIFY(qAbs(w->PageControl2->height() - qRound(w->Panel2->height() * 0.4)) <= 1);

        // The client's tag caption in the grid title and in "Ordem".
        QCOMPARE(w->DBGrid1->Model()->headerData(1, Qt::Horizontal).toString(),
                 QString("TAG Sete"));
        QCOMPARE(menuTexts(w->pmOrder),
                 QStringList({"Série*", "TAG Sete", "Fabricante", "Fabricação", "Subestação",
                              "Equipamento", "Descrição", "Fluido", "Categoria", "Potência"}));

        // A toolbar widget that is no tool button, such as a separator, is noted as "|", so the
        // list also fixes where the button groups divide.
        QStringList buttons;
        for (QAction* action : w->ToolBar1->actions()) {
            QWidget* button = w->ToolBar1->widgetForAction(action);
            auto* tool = qobject_cast<QToolButton*>(button);
            buttons << (tool != nullptr ? tool->text() : QStringLiteral("|"));
        }
        QCOMPARE(buttons, QStringList({"Detalhes", "Localizar", "Atualizar", "|", "Série", "Filtro",
                                       "Relatórios", "Gráficos", "MS-Excel"}));
        QCOMPARE(menuTexts(w->tbRel->menu()),
                 QStringList({"Listagem de Equipamentos...", "Histórico Cromatográfico...",
                              "Histórico Físico-Químico..."}));
        QCOMPARE(menuTexts(w->tbChart->menu()),
                 QStringList({"Cromatográficos...", "Físico-Químico..."}));
        QCOMPARE(menuTexts(w->tbExcel->menu()),
                 QStringList({"Equipamentos...", "Análises Cromatográficas...",
                              "Análises Físico-Química..."}));
        QVERIFY(w->actView->isEnabled());
    }

    void resultGridsFollowTheSelectedEquipment() {
        AnalysesManager* w = openManager();
        selectEquipment("S100");
        QCOMPARE(reports(w->Croma, "AAN_RELATORIO"), QStringList({"C-FROM", "C-NOTECH", "C-TO"}));
        QCOMPARE(w->DBGrid2->Model()->rowCount(), 3);
        QCOMPARE(reports(w->Fisico, "AAO_RELATORIO"), QStringList({"F-FROM", "F-ODD", "F-TO"}));
        // No result page is opened in this test, yet both datasets must change with the equipment,
        // including the one whose grid lies on a hidden page.
        selectEquipment("S200");
        QCOMPARE(reports(w->Croma, "AAN_RELATORIO"), QStringList({"C-S200"}));
        QCOMPARE(w->DBGrid3->Model()->rowCount(), 1);
        // The grids read the labels of the criticality codes.
        selectEquipment("S100");
        const int column =
            w->DBGrid2->Model()->ColumnOfField(w->Croma->FieldByName("AAN_CRITICIDADE_DESC"));
        QCOMPARE(column, 0);
        // Row 0 is C-FROM with code 3, read as "Acomp. 2". Row 1 of the physico-chemical results
        // is F-ODD with code 9, read as "Em revisão".
        QCOMPARE(w->DBGrid2->Model()->index(0, column).data().toString(), QString("Acomp. 2"));
        QCOMPARE(w->DBGrid3->Model()->index(1, column).data().toString(),
                 QStringLiteral("Em revisão"));
    }

    void enteringAGridSwitchesTheBrowsedDataset() {
        AnalysesManager* w = openManager();
        selectEquipment("S100");
        enterPage(1);
        QCOMPARE(w->ActiveGrid(), 3);
        QCOMPARE(w->BrowseSource(), w->Fisico);
        QCOMPARE(menuTexts(w->pmOrder), QStringList({"Criticidade*", "Relatório"}));
        // Panel 3 counts the rows of the browsed dataset, so it goes from the client's 2 equipment
        // to the 3 physico-chemical results of S100.
        QCOMPARE(w->StatusBar1->PanelText(3), QString("3"));

        // Created only after the first page change, so it counts just the resets caused by going
        // back to the chromatography page.
        QSignalSpy cromaRuns(w->Croma, &Query::RowsReset);
        enterPage(0);
        QCOMPARE(w->ActiveGrid(), 2);
        QCOMPARE(w->BrowseSource(), w->Croma);
        QCOMPARE(menuTexts(w->pmOrder),
                 QStringList({"Criticidade*", "IEEE", "Duval", "Relatório"}));
        // The interval did not change: entering fetches nothing again.
        QCOMPARE(cromaRuns.count(), 0);

        // Searching the chromatography results by "Relatório".
        for (QAction* action : w->OrderActions()) {
            if (action->text() == QStringLiteral("Relatório")) {
                action->trigger();
            }
        }
        QCOMPARE(w->tbOrder->text(), QString("Relatório"));
        QCOMPARE(reports(w->Croma, "AAN_RELATORIO"), QStringList({"C-FROM", "C-NOTECH", "C-TO"}));
        // The beginning of a report number is enough: "C-T" fits neither C-FROM nor C-NOTECH and
        // stops at C-TO. That is the third row, which is why panel 1, the position, reads 3.
        w->edSearch->setText("C-T");
        w->actFind->trigger();
        QCOMPARE(w->Croma->FieldByName("AAN_RELATORIO")->AsString(), QString("C-TO"));
        QCOMPARE(w->StatusBar1->PanelText(1), QString("3"));

        // Coming back from another window does not count as entering the grid.
        const int before = cromaRuns.count();
        ModalDriver<ChromatographyDetailWindow> driver(
            [](ChromatographyDetailWindow* d) { d->actCancel->trigger(); });
        w->actView->trigger();
        QCOMPARE(driver.seen, 1);
        QApplication::setActiveWindow(w);
        // Gives late activation and focus events time to arrive. Without the wait the count could
        // be compared before an unwanted fetch had a chance to happen.
        QTest::qWait(20);
        QCOMPARE(cromaRuns.count(), before);

        // The focus reason matters: focus that merely returns with the window is not treated as
        // entering a grid, as checked just above, while focus given by the mouse is.
        w->DBGrid1->setFocus(Qt::MouseFocusReason);
        QTRY_COMPARE(w->ActiveGrid(), 1);
        QCOMPARE(w->BrowseSource(), w->IBrwSrc);
        QCOMPARE(w->StatusBar1->PanelText(3), QString("2"));
    }

    void filterPaths() {
        AnalysesManager* w = openManager();
        selectEquipment("S100");
        const QDateTime from = w->DateFrom();
        QSignalSpy runs(w->Croma, &Query::RowsReset);

        // Cancelling after choosing another kind must leave no trace: the start date stays and the
        // results are not read again.
        runFilter([](AnalysesFilterDialog* d) { choose(d, diNone); }, false);
        QCOMPARE(w->DateFrom(), from);
        QCOMPARE(runs.count(), 0);

        runFilter(
            [](AnalysesFilterDialog* d) {
                choose(d, diLastTwelveMonths);
                QCOMPARE(d->windowTitle(), QString("Filtrar"));
                QCOMPARE(d->Label1->text(), QString("Período de Listagem de Amostras"));
                QCOMPARE(d->Label2->text(), QString("Ensaios cromatográficos e físico-químicos"));
                QCOMPARE(d->Label3->text(), QString("Período dos Ensaios"));
                QCOMPARE(d->Label4->text(), QString("15/05/2024 a 15/05/2025"));
            },
            true);
        // The bound keeps the time of day of the fixed clock, 10:00, although the status bar shows
        // days only. Comparing the full value covers what the caption hides.
        QCOMPARE(w->DateFrom(), QDateTime(QDate(2024, 5, 15), QTime(10, 0)));
        QCOMPARE(w->StatusBar1->PanelText(4),
                 QString("Amostras compreendidas entre: 15/05/2024 e 15/05/2025"));
        // The interval now reaches a year back but ends on 15/05 instead of 31/05, so C-YEAR comes
        // in and C-TO drops out.
        QCOMPARE(reports(w->Croma, "AAN_RELATORIO"), QStringList({"C-YEAR", "C-FROM", "C-NOTECH"}));

        runFilter([](AnalysesFilterDialog* d) { choose(d, diNone); }, true);
        QCOMPARE(w->StatusBar1->PanelText(4), QString("Amostras de todas as datas"));
        QCOMPARE(reports(w->Croma, "AAN_RELATORIO").first(), QString("C-OLD"));
        // Without bounds, C-OLD joins the four results seen so far: C-YEAR, C-FROM, C-NOTECH and
        // C-TO.
        QCOMPARE(w->Croma->RecordCount(), 5);

        // The same bounds again read the results anew: one that another workstation sharing the
        // database stored since shows up.
        {
            // Uses a separate connection with a name of its own, so the row does not pass through
            // the connection the manager reads with. Sample 1004 ties the result to S100, the
            // selected equipment, without which the row could not appear in its list.
            DatabaseConnection other(QStringLiteral("other-workstation"),
                                     QStringLiteral("firebird-2.5"));
            other.SetDatabase(m_dir->file(QStringLiteral("Data/qn.fdb")));
            other.SetUser(QStringLiteral("SYSDBA"));
            other.SetPassword(InstallSettings::DefaultDatabasePassword());
            other.ExecuteDirect(
                "insert into aan (aac_amostra, aan_relatorio, aan_data, aan_dtensaio, "
                "aan_hidrogenio, aan_oxigenio, aan_nitrogenio, aan_metano, aan_monoxido, "
                "aan_dioxido, aan_etileno, aan_etano, aan_acetileno, aan_criticidade) values "
                "(1004, 'C-OTHER', '2011-01-10', '2011-01-10', 1, 2, 3, 4, 5, 6, 7, 8, 9, 1)");
            other.Disconnect();
        }
        // The database is shared by the tests, so the extra row has to go even when a check below
        // returns early; otherwise later tests would list one result too many.
        const auto removeOther = qScopeGuard(
            [] { services->RunSql(0, "delete from aan where aan_relatorio = 'C-OTHER'", true); });
        // The dataset still holds the rows of its last run, so the new result stays invisible
        // until the filter is confirmed again. This makes sure that the next check proves a fresh
        // read.
        QVERIFY(!reports(w->Croma, "AAN_RELATORIO").contains("C-OTHER"));
        runFilter([](AnalysesFilterDialog* d) { choose(d, diNone); }, true);
        QCOMPARE(w->StatusBar1->PanelText(4), QString("Amostras de todas as datas"));
        QVERIFY(reports(w->Croma, "AAN_RELATORIO").contains("C-OTHER"));
        QCOMPARE(w->Croma->RecordCount(), 6);

        // A custom interval whose end lies before its start is refused with a message, the
        // editor staying open; cancelled then, the listed kind, the one in force, applies.
        QnTest::BoxRecorder boxes;
        // Set inside the nested answers and checked after both dialogs have closed, because a
        // failing check in an answer leaves only that answer.
        bool refusedAndOpen = false;
        runFilter(
            [&](AnalysesFilterDialog* d) {
                ModalDriver<DateIntervalEditor> editor([&](DateIntervalEditor* e) {
                    // The start is 30/06/2025 and the end 01/01/2025, so BitBtn1, which confirms,
                    // has to be refused. BitBtn2 then cancels the editor.
                    e->MonthCalendar1->setSelectedDate(QDate(2025, 6, 30));
                    e->MonthCalendar2->setSelectedDate(QDate(2025, 1, 1));
                    e->BitBtn1->click();
                    refusedAndOpen = e->isVisible();
                    e->BitBtn2->click();
                });
                // The editor opens and closes within this call, so its driver has to exist
                // already, and its count can be checked on the very next line.
                choose(d, diCustomDates);
                QCOMPARE(editor.seen, 1);
            },
            true);
        QVERIFY(refusedAndOpen);
        QCOMPARE(boxes.texts(),
                 QStringList({"A data final não pode ser anterior à data inicial."}));
        QCOMPARE(w->StatusBar1->PanelText(4), QString("Amostras de todas as datas"));
    }

    // "Datas selecionadas..." cancelled: the list shows "Últimos 12 meses" again and "Ok"
    // applies that interval.
    void cancelledCustomDatesApplyTheListedKind() {
        AnalysesManager* w = openManager();
        // Waits alongside the filter dialog's own driver. Each one reacts only to its window
        // class, so the editor lying on top is answered here while the filter's answer is still
        // running.
        ModalDriver<DateIntervalEditor> editor([](DateIntervalEditor* e) { e->reject(); });
        QString listed;
        runFilter(
            [&](AnalysesFilterDialog* dialog) {
                choose(dialog, diLastTwelveMonths);
                choose(dialog, diCustomDates);
                listed = dialog->FrameData1->ComboBox1->currentText();
            },
            true);
        QCOMPARE(editor.seen, 1);
        QCOMPARE(listed, QString("Últimos 12 meses"));
        // Compares the stored bounds including the time of day, which the status bar text below
        // cannot show.
        QCOMPARE(w->Data()->DateFrom(), kNow.addMonths(-12));
        QCOMPARE(w->Data()->DateTo(), kNow);
        QCOMPARE(w->StatusBar1->PanelText(4),
                 QString("Amostras compreendidas entre: 15/05/2024 e 15/05/2025"));
    }

    // The dialog opens on the interval in force: at first the manager's own span of dates, then
    // the kind chosen last, and chosen dates as they were chosen.
    void filterOpensOnTheIntervalInForce() {
        AnalysesManager* w = openManager();
        // runFilter returns what the dialog showed on opening, so each of these calls checks the
        // interval left by the one before and then sets the next. The order of the calls is part
        // of the test.
        QCOMPARE(runFilter([](AnalysesFilterDialog* d) { choose(d, diLastYear); }, true),
                 QString("Datas selecionadas...: 15/02/2025 a 31/05/2025"));
        QCOMPARE(w->StatusBar1->PanelText(4),
                 QString("Amostras compreendidas entre: 01/01/2024 e 31/12/2024"));
        QCOMPARE(runFilter([](AnalysesFilterDialog*) {}, false),
                 QString("Último ano: 01/01/2024 a 31/12/2024"));
        ModalDriver<DateIntervalEditor> editor([](DateIntervalEditor* e) {
            e->MonthCalendar1->setSelectedDate(QDate(2023, 3, 1));
            e->MonthCalendar2->setSelectedDate(QDate(2023, 9, 30));
            e->BitBtn1->click();
        });
        runFilter([](AnalysesFilterDialog* d) { choose(d, diCustomDates); }, true);
        // Confirming without choosing keeps the dates and must not ask for them again: the driver
        // above has already answered its one editor and would leave a second one unanswered.
        QCOMPARE(runFilter([](AnalysesFilterDialog*) {}, true),
                 QString("Datas selecionadas...: 01/03/2023 a 30/09/2023"));
        QCOMPARE(w->StatusBar1->PanelText(4),
                 QString("Amostras compreendidas entre: 01/03/2023 e 30/09/2023"));
        QCOMPARE(runFilter([](AnalysesFilterDialog* d) { choose(d, diNone); }, true),
                 QString("Datas selecionadas...: 01/03/2023 a 30/09/2023"));
        QCOMPARE(runFilter([](AnalysesFilterDialog*) {}, false), QString("Todas as Datas: "));
    }

    void detailsOpenTheWindowOfTheActiveGrid_data() {
        QTest::addColumn<int>("page");  // -1 the equipment grid
        QTest::addColumn<QString>("windowClass");
        QTest::addColumn<QString>("helpTopic");
        QTest::newRow("equipment") << -1 << "EquipmentDetailWindow"
                                   << "ctx-160";
        QTest::newRow("chromatography") << 0 << "ChromatographyDetailWindow"
                                        << "ctx-120";
        QTest::newRow("physico-chemical") << 1 << "OilTestDetailWindow"
                                          << "ctx-140";
    }

    // Runs once per data row. Page -1 stays on the equipment grid, which has held the focus since
    // openManager, so no page is entered.
    void detailsOpenTheWindowOfTheActiveGrid() {
        QFETCH(int, page);
        QFETCH(QString, windowClass);
        QFETCH(QString, helpTopic);
        AnalysesManager* w = openManager();
        selectEquipment("S100");
        if (page >= 0) {
            enterPage(page);
            Query* results = page == 0 ? w->Croma : w->Fisico;
            results->SetRecNo(2);
        }
        QString seenClass;
        bool closedByEsc = false;
        // Waits for the base class, so any detail window is answered. A wrong one then shows up as
        // a class name mismatch and not as a modal run without an answer.
        ModalDriver<DetailWindow> driver([&](DetailWindow* detail) {
            seenClass = QString::fromLatin1(detail->metaObject()->className());
            QApplication::setActiveWindow(detail);
            // The keys are sent only to an active window, F1 before Esc because Esc closes it. If
            // Esc did not work, the cancel action below ends the modal run and closedByEsc fails
            // the test.
            if (QTest::qWaitForWindowActive(detail)) {
                QTest::keyClick(detail, Qt::Key_F1);
                QTest::keyClick(detail, Qt::Key_Escape);
                closedByEsc = detail->isHidden();
            }
            if (!closedByEsc) {
                detail->actCancel->trigger();
            }
        });
        w->actView->trigger();
        QCOMPARE(driver.seen, 1);
        QVERIFY(closedByEsc);
        QCOMPARE(seenClass, windowClass);
        QCOMPARE(m_helpUrls, QStringList({helpTopic}));
    }

    void equipmentDetailShowsTheCurrentEquipment() {
        AnalysesManager* w = openManager();
        selectEquipment("S100");
        ModalDriver<EquipmentDetailWindow> driver([](EquipmentDetailWindow* d) {
            QCOMPARE(d->windowTitle(), QString("Informações detalhadas do Equipamento"));
            QCOMPARE(d->PageControl1->tabText(0), QString("Transformador - S100"));
            QCOMPARE(d->lbTag->text(), QString("TAG Sete"));
            QCOMPARE(editText(d, "AAA_SERIE"), QString("S100"));
            QCOMPARE(editText(d, "AAA_TAG"), QString("T-01"));
            // The processing keeps the first 15 characters of the sub-station.
            QCOMPARE(editText(d, "AAA_SUBEST"), QString("Subestação Norte"));
            QCOMPARE(editText(d, "AAD_DESCRI"), QString("Óleo Mineral Naftênico"));
            QCOMPARE(editText(d, "AAA_VOL"), QString("1235"));
            QCOMPARE(editText(d, "AAA_TENSAOP"), QString("13,80"));
            QCOMPARE(editText(d, "AAA_UNIDPOT"), QString("kVA"));
            QCOMPARE(groupTitles(d), QStringList({" Fluido ", " Tensão (kV)", " Potência "}));
            QCOMPARE(d->ToolBar1->actions().first()->text(), QString("Fechar"));
            d->actOk->trigger();
        });
        w->actView->trigger();
        QCOMPARE(driver.seen, 1);

        // An equipment whose optional fields are empty.
        selectEquipment("S200");
        // A driver answers one window only, so the second detail gets its own. The first is still
        // alive but ignores this window because it has already counted one.
        ModalDriver<EquipmentDetailWindow> second([](EquipmentDetailWindow* d) {
            QCOMPARE(editText(d, "AAA_SERIE"), QString("S200"));
            QCOMPARE(editText(d, "AAA_TAG"), QString());
            QCOMPARE(editText(d, "AAA_FABRICACAO"), QString());
            d->actOk->trigger();
        });
        w->actView->trigger();
        QCOMPARE(second.seen, 1);
    }

    void resultDetailsShowTheCurrentResult() {
        AnalysesManager* w = openManager();
        selectEquipment("S100");
        enterPage(0);
        QVERIFY(w->Croma->Locate("AAN_RELATORIO", "C-NOTECH", false));
        ModalDriver<ChromatographyDetailWindow> croma([](ChromatographyDetailWindow* d) {
            QCOMPARE(d->windowTitle(), QString("Detalhe Cromatográfico"));
            QCOMPARE(d->PageControl1->tabText(0), QString("Detalhamento Cromatográfico"));
            QCOMPARE(groupTitles(d), QStringList({" Equipamento ", " Ensaio ", " Valores Obtidos ",
                                                  " Parecer  ", " Recomendações "}));
            QCOMPARE(d->actPrint->text(), QString("Imprimir..."));
            QCOMPARE(editText(d, "AAN_RELATORIO"), QString("C-NOTECH"));
            QCOMPARE(editText(d, "AAN_ACETILENO"), QString("33"));
            QCOMPARE(editText(d, "AAN_ETANO"), QString("22"));
            // Numbers appear in the Portuguese form: the dot groups thousands, so this is one
            // thousand, while decimals take a comma, as in "0,877" for the density.
            QCOMPARE(editText(d, "AAN_OXIGENIO"), QString("1.000"));
            QCOMPARE(editText(d, "AAN_DATA"), QString("01/04/2025"));
            QCOMPARE(editText(d, "AAA_SERIE"), QString("S100"));
            auto* memo = d->findChild<FieldMemo*>("mmAAN_RECOMEN");
            QVERIFY(memo != nullptr);
            QCOMPARE(memo->toPlainText(), QString("Manter a periodicidade normal de amostragem."));
            // Labels beside their boxes, in reading order.
            auto* values = d->findChildren<QGroupBox*>().at(2);
            QCOMPARE(
                labelTexts(values),
                QStringList({"Hidrogênio (H2)", "Oxigênio (O2)", "Nitrogênio (N2)",
                             "Monóxido de Carbono (CO)", "Dióxido de Carbono (CO2)", "Metano (CH4)",
                             "Etileno (C2H4)", "Etano (C2H6)", "Acetileno (C2H2)"}));
            d->actOk->trigger();
        });
        w->actView->trigger();
        QCOMPARE(croma.seen, 1);

        enterPage(1);
        QVERIFY(w->Fisico->Locate("AAO_RELATORIO", "F-TO", false));
        ModalDriver<OilTestDetailWindow> fisico([](OilTestDetailWindow* d) {
            QCOMPARE(d->windowTitle(), QString("Detalhe Físico-Químico"));
            QCOMPARE(groupTitles(d), QStringList({" Equipamento ", " Ensaio ", " Valores Obtidos ",
                                                  " Diagnóstico ", " Recomendações "}));
            QCOMPARE(d->actPrint->text(), QString("Imprimir..."));
            QCOMPARE(d->actPrint->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
            QCOMPARE(editText(d, "AAO_DATA"), QString("31/05/2025"));
            // "Entrada" is the day the sample was stored here, not the emission date.
            const QString entry = CEquip->Fisico->FieldByName("AAC_DATA")->DisplayText();
            QVERIFY(!entry.isEmpty() && entry != "31/05/2025");
            QCOMPARE(editText(d, "AAC_DATA"), entry);
            QCOMPARE(editText(d, "AAO_DENSIDADE"), QString("0,877"));
            // Index 2 is " Valores Obtidos ", the third title in the list compared above, so this
            // lookup depends on the order of the group boxes.
            auto* values = d->findChildren<QGroupBox*>().at(2);
            QCOMPARE(labelTexts(values).value(4), QString("Rigidez Dielétrica  NBR-6869 (kV)"));
            QCOMPARE(labelTexts(values).value(8), QString("Teor de PCB (mgkg)"));
            d->actOk->trigger();
        });
        w->actView->trigger();
        QCOMPARE(fisico.seen, 1);
    }

    void doubleClickOnAnEmptyResultGridOpensAnEmptyDetail() {
        AnalysesManager* w = openManager();
        selectEquipment("S200");
        enterPage(1);
        // Starts from a real row, so the detail below also proves that nothing of F-S200 lingers
        // once the interval has emptied the dataset.
        QVERIFY(w->Fisico->Locate("AAO_RELATORIO", "F-S200", false));
        w->Fisico->SetSortedFields("AAO_RELATORIO");
        // Nothing in this interval: the grid is empty and "Detalhes" disabled.
        w->Data()->ChangeInterval(QDateTime(QDate(2001, 1, 1), QTime()),
                                  QDateTime(QDate(2001, 1, 2), QTime()));
        QCOMPARE(w->Fisico->RecordCount(), 0);
        QVERIFY(!w->actView->isEnabled());
        // The boxes of the result are empty, but the serial still reads S200 because the equipment
        // remains selected.
        ModalDriver<OilTestDetailWindow> driver([](OilTestDetailWindow* d) {
            QCOMPARE(editText(d, "AAO_RELATORIO"), QString());
            QCOMPARE(editText(d, "AAO_TEORPCB"), QString());
            QCOMPARE(editText(d, "AAA_SERIE"), QString("S200"));
            d->actOk->trigger();
        });
        // The double click opens the detail although actView is disabled, so the window must cope
        // with having no current result.
        QTest::mouseDClick(w->DBGrid3->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(driver.seen, 1);
    }

    // The square's colour follows the code alone, while the label also depends on the kind of
    // test: code 3 is orange in both grids but reads "Acomp. 2" in one and "Prog. Rec." in the
    // other. Code 9 gets the neutral colour.
    void criticalitySquares_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("label");
        QTest::newRow("code 3, chromatography")
            << 0 << "C-FROM" << QColor(255, 128, 0) << "Acomp. 2";
        QTest::newRow("code 4, chromatography") << 0 << "C-TO" << QColor(255, 0, 0) << "Acomp. 3";
        QTest::newRow("code 2, chromatography")
            << 0 << "C-NOTECH" << QColor(255, 255, 0) << "Acomp. 1";
        QTest::newRow("code 3, physico-chemical")
            << 1 << "F-FROM" << QColor(255, 128, 0) << "Prog. Rec.";
        QTest::newRow("code 4, physico-chemical") << 1 << "F-TO" << QColor(255, 0, 0) << "Nenhuma";
        QTest::newRow("code 9, physico-chemical")
            << 1 << "F-ODD" << Criticality::NeutralColor() << "Em revisão";
    }

    void criticalitySquares() {
        QFETCH(int, page);
        QFETCH(QString, report);
        QFETCH(QColor, colour);
        QFETCH(QString, label);
        AnalysesManager* w = openManager();
        // The colours are read from a grab of the viewport, so the window is made large enough for
        // the tested cell to lie inside it.
        w->resize(1200, 800);
        selectEquipment("S100");
        enterPage(page);
        DataGrid* grid = page == 0 ? w->DBGrid2 : w->DBGrid3;
        Query* results = page == 0 ? w->Croma : w->Fisico;
        const QString prefix = page == 0 ? "AAN" : "AAO";
        // This row counts from 0, while record numbers and row colours count from 1. For row 0,
        // record 2 is made current, and for any other row record 1, so the tested row is never the
        // current one.
        const int row = reports(results, prefix + "_RELATORIO").indexOf(report);
        QVERIFY(row >= 0);
        // Another row is current, so the square is drawn over the row colour.
        results->SetRecNo(row == 0 ? 2 : 1);
        grid->setFocus();
        const int column =
            grid->Model()->ColumnOfField(results->FieldByName(prefix + "_CRITICIDADE_DESC"));
        const QModelIndex index = grid->Model()->index(row, column);
        QCOMPARE(index.data().toString(), label);
        const QRect cell = grid->visualRect(index);
        const QImage image = grid->viewport()->grab().toImage();
        // Five pixels in from the left edge, at half height, falls inside the square, which sits
        // at the start of the cell.
        QCOMPARE(QColor(image.pixel(cell.left() + 5, cell.center().y())), colour);
        // The rest of the cell keeps the row colour, beyond the square and the label.
        QCOMPARE(QColor(image.pixel(cell.right() - 2, cell.top() + 2)),
                 DataGrid::RowColor(row + 1));
    }

    void searchTextThatIsNoValidInteger() {
        AnalysesManager* w = openManager();
        QnTest::BoxRecorder boxes;
        QAction* byYear = nullptr;
        for (QAction* action : w->OrderActions()) {
            if (action->text() == "Fabricação") {
                byYear = action;
            }
        }
        QVERIFY(byYear != nullptr);
        byYear->trigger();
        w->actLoc->trigger();
        // Typed as a real key press, because the refusal happens while typing: the letter brings a
        // message and never reaches the box.
        QTest::keyClick(w->edSearch, Qt::Key_X);
        QCOMPARE(boxes.texts(), QStringList({"Somente números são aceitos em campos numéricos!"}));
        QCOMPARE(w->edSearch->text(), QString());

        const int recNo = w->IBrwSrc->RecNo();
        // Setting the text directly bypasses the key check. These are all digits, but the value is
        // above 2147483647, the largest 32-bit integer, so the search itself has to report it and
        // leave the current record where it was.
        w->edSearch->setText("99999999999");
        w->actFind->trigger();
        QCOMPARE(boxes.boxes.size(), 2);
        QCOMPARE(boxes.boxes.last().icon, BoxIcon::Critical);
        QCOMPARE(w->IBrwSrc->RecNo(), recNo);
        QVERIFY(w->isVisible());
    }

    void helpTopic() {
        AnalysesManager* w = openManager();
        QTest::keyClick(w, Qt::Key_F1);
        QCOMPARE(m_helpUrls, QStringList({"ctx-100"}));
    }

    // The windows the manager opens without a context number of their own: F1 shows the program's
    // help window, above the modal window, scrolled to their section of the real help file.
    void helpOfTheChartAndExportWindows_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("windowClass");
        QTest::addColumn<QString>("section");
        QTest::newRow("Gráficos > Cromatográficos...") << "actChartCroma"
                                                       << "ChromatographyChartWindow"
                                                       << "graficos";
        QTest::newRow("Gráficos > Físico-Químico...") << "actChartFisico"
                                                      << "OilTestChartWindow"
                                                      << "graficos";
        QTest::newRow("MS-Excel > Equipamentos...") << "actXlsEquip"
                                                    << "ExcelExportDialog"
                                                    << "planilhas";
    }

    void helpOfTheChartAndExportWindows() {
        QFETCH(QString, action);
        QFETCH(QString, windowClass);
        QFETCH(QString, section);
        const QString helpFile = m_dir->file(QStringLiteral("help/index.html"));
        // QFile::copy does not overwrite an existing file, so the copy in the program directory
        // has to be removed first or the copying fails.
        QFile::remove(helpFile);
        QVERIFY(QFile::copy(QStringLiteral(QN_SOURCE_DIR "/help/index.html"), helpFile));
        Help::SetOpener({});
        // Puts the recorder back even when a check returns early; otherwise later tests would open
        // real help windows and find no recorded topic.
        const auto restore = qScopeGuard([this] { recordHelpUrls(); });
        AnalysesManager* w = openManager();
        selectEquipment("S100");
        QString seenClass;
        QString shownFragment;
        QString shownFile;
        int scrolledTo = -1;
        bool aboveTheWindow = false;
        // Accepts any program window, since the data rows expect different classes. The findings
        // are copied into locals so that they can be checked after the windows have closed.
        ModalDriver<BaseWindow> driver([&](BaseWindow* window) {
            seenClass = QString::fromLatin1(window->metaObject()->className());
            QApplication::setActiveWindow(window);
            QVERIFY(QTest::qWaitForWindowActive(window));
            QTest::keyClick(window, Qt::Key_F1);
            HelpWindow* help = HelpWindow::Instance();
            QVERIFY(help != nullptr && help->isVisible());
            shownFragment = help->Browser->source().fragment();
            shownFile = help->Browser->source().toLocalFile();
            scrolledTo = help->Browser->verticalScrollBar()->value();
            aboveTheWindow = help->parentWidget() == window;
            // Only the help window is closed here. The window below it is still visible when the
            // answer ends, and ModalDriver then rejects it.
            help->close();
        });
        // Looked up by object name as given in the data rows, so renaming an action makes this
        // null and fails the test.
        QAction* opener = w->findChild<QAction*>(action);
        QVERIFY(opener != nullptr && opener->isEnabled());
        opener->trigger();
        QCOMPARE(driver.seen, 1);
        QCOMPARE(seenClass, windowClass);
        QCOMPARE(shownFragment, section);
        QCOMPARE(shownFile, helpFile);
        QVERIFY(aboveTheWindow);
        // The anchor exists: the browser scrolled down to it, past the contents.
        QVERIFY2(scrolledTo > 0, qPrintable(QString::number(scrolledTo)));
        QVERIFY(m_helpUrls.isEmpty());
    }

    void clientWithoutEquipment() {
        // Client 0 has no equipment, so the manager opens with all three grids empty and the tag
        // column falls back to the title "Série Cliente".
        AnalysesManager* w = openManager(0);
        QCOMPARE(w->IBrwSrc->RecordCount(), 0);
        QCOMPARE(w->DBGrid2->Model()->rowCount(), 0);
        // The result grids still show their column headers.
        QCOMPARE(w->DBGrid2->Model()->headerData(0, Qt::Horizontal).toString(),
                 QString("Criticidade"));
        QCOMPARE(w->DBGrid3->Model()->headerData(1, Qt::Horizontal).toString(), QString("Entrada"));
        // The detail of no equipment reads no lone separator.
        ModalDriver<EquipmentDetailWindow> detail([](EquipmentDetailWindow* d) {
            QCOMPARE(d->PageControl1->tabText(0), QString());
            d->actOk->trigger();
        });
        // Goes through the grid because actView is disabled without a row, as the check below
        // confirms. The detail must still open, with an empty tab title.
        QTest::mouseDClick(w->DBGrid1->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(detail.seen, 1);
        QVERIFY(!w->actView->isEnabled());
        QCOMPARE(w->DBGrid1->Model()->headerData(1, Qt::Horizontal).toString(),
                 QString("Série Cliente"));
        // The page can be entered without any equipment: the dataset has to be open with no rows,
        // not left closed.
        enterPage(0);
        QVERIFY(w->Croma->Active());
        QCOMPARE(w->Croma->RecordCount(), 0);
        QVERIFY(!w->actView->isEnabled());
    }

    void mainWindowOpensTheManager() {
        services->Info.Activate(7, QStringLiteral("Cliente"), QString());
        auto main = std::make_unique<MainWindow>();
        QVERIFY(main->actEquip->isEnabled());
        // Follows the manager opened by the main window, which openManager and m_window know
        // nothing about. It turns null when the manager deletes itself.
        QPointer<AnalysesManager> seen;
        ModalDriver<AnalysesManager> driver([&](AnalysesManager* manager) {
            seen = manager;
            QCOMPARE(CEquip, manager);
            QCOMPARE(manager->IBrwSrc->RecordCount(), 2);
            manager->actCancel->trigger();
        });
        main->actEquip->trigger();
        QCOMPARE(driver.seen, 1);
        // The manager frees itself once closed; the instance pointer goes with it.
        QTRY_VERIFY(seen.isNull());
        QVERIFY(CEquip == nullptr);
    }

    // Client 31's laboratory file delivers two of TR-001's samples with the serial "TR-001   ":
    // the equipment is stored trimmed, the samples as delivered, and all results show under it.
    void resultsOfASerialWithTrailingBlanks() {
        // Confirms first that the sample really kept its three trailing blanks; if they had been
        // trimmed on import, the rest of this test would prove nothing.
        auto stored =
            services->RunSql(0, "select aaa_serie from aac where aac_amostra = 3102", false);
        QCOMPARE(stored->Fields().first()->AsString(), QString("TR-001   "));
        AnalysesManager* w = openManager(31);
        QCOMPARE(w->IBrwSrc->RecordCount(), 1);
        selectEquipment("TR-001");
        QCOMPARE(reports(w->Croma, "AAN_RELATORIO"), QStringList({"C-BLANKS", "C-PLAIN"}));
        QCOMPARE(w->DBGrid2->Model()->rowCount(), 2);
        QCOMPARE(reports(w->Fisico, "AAO_RELATORIO"), QStringList({"F-BLANKS"}));
        QCOMPARE(w->DBGrid3->Model()->rowCount(), 1);
        // A dataset separate from Croma, opened by hand here. It must also match the serials
        // despite the blanks and find both results.
        w->gCromato->Open();
        QCOMPARE(w->gCromato->RecordCount(), 2);

        enterPage(0);
        // C-BLANKS is one of the samples stored with trailing blanks. Its detail must show the
        // trimmed serial of the equipment and still load the long text of this result.
        QVERIFY(w->Croma->Locate("AAN_RELATORIO", "C-BLANKS", false));
        ModalDriver<ChromatographyDetailWindow> croma([](ChromatographyDetailWindow* d) {
            QCOMPARE(editText(d, "AAN_RELATORIO"), QString("C-BLANKS"));
            QCOMPARE(editText(d, "AAA_SERIE"), QString("TR-001"));
            auto* memo = d->findChild<FieldMemo*>("mmAAN_PARECER");
            QVERIFY(memo != nullptr);
            QCOMPARE(memo->toPlainText(), QString("Hidrogenio em elevacao."));
            d->actOk->trigger();
        });
        w->actView->trigger();
        QCOMPARE(croma.seen, 1);

        enterPage(1);
        ModalDriver<OilTestDetailWindow> fisico([](OilTestDetailWindow* d) {
            QCOMPARE(editText(d, "AAO_RELATORIO"), QString("F-BLANKS"));
            auto* memo = d->findChild<FieldMemo*>("mmAAO_PARECER");
            QVERIFY(memo != nullptr);
            QCOMPARE(memo->toPlainText(), QString("Oleo em boas condicoes."));
            d->actOk->trigger();
        });
        w->actView->trigger();
        QCOMPARE(fisico.seen, 1);
    }

    // Esc on an open pop-up closes the pop-up only, never the window behind it.
    void escapeClosesOnlyThePopup_data() {
        QTest::addColumn<QString>("popup");
        QTest::newRow("filter's period list") << "period list";
        QTest::newRow("calendar's month menu") << "calendar menu";
        QTest::newRow("manager's order menu") << "order menu";
        QTest::newRow("main window's menu") << "main menu";
    }

    void escapeClosesOnlyThePopup() {
        QFETCH(QString, popup);
        // The open function must return while the pop-up is still showing. popup() and showPopup()
        // do so, whereas a blocking exec() would keep the Esc below from ever being sent.
        auto escapeOnPopup = [](QWidget* window, const std::function<void()>& open) {
            open();
            QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
            QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
            QVERIFY(window->isVisible());
        };
        if (popup == "main menu") {
            auto main = std::make_unique<MainWindow>();
            main->show();
            QApplication::setActiveWindow(main.get());
            escapeOnPopup(main.get(), [&] {
                main->MainMenu1->actions().first()->menu()->popup(main->mapToGlobal(QPoint(5, 5)));
            });
            return;
        }
        AnalysesManager* w = openManager();
        if (popup == "order menu") {
            escapeOnPopup(w, [w] { w->pmOrder->popup(w->tbOrder->mapToGlobal(QPoint(0, 40))); });
            return;
        }
        // Starts as false, so the test also fails when the dialog or the date editor never came
        // up.
        bool stillOpen = false;
        auto onFilter = [&](AnalysesFilterDialog* dialog) {
            if (popup == "period list") {
                escapeOnPopup(dialog, [dialog] { dialog->FrameData1->ComboBox1->showPopup(); });
                stillOpen = dialog->isVisible();
                dialog->actCancel->trigger();
                return;
            }
            ModalDriver<DateIntervalEditor> editor([&](DateIntervalEditor* calendars) {
                // This is the object name Qt gives the month button inside QCalendarWidget. It is
                // no documented interface, hence the null check before its menu is used.
                auto* month = calendars->MonthCalendar1->findChild<QToolButton*>(
                    QStringLiteral("qt_calendar_monthbutton"));
                QVERIFY(month != nullptr && month->menu() != nullptr);
                escapeOnPopup(calendars, [month] {
                    month->menu()->popup(month->mapToGlobal(QPoint(0, month->height())));
                });
                stillOpen = calendars->isVisible();
                calendars->reject();
            });
            // Returns after the editor's driver has rejected the calendars. Only then is the
            // filter dialog itself cancelled.
            choose(dialog, diCustomDates);
            dialog->actCancel->trigger();
        };
        ModalDriver<AnalysesFilterDialog> driver(onFilter);
        w->actFiltro->trigger();
        QCOMPARE(driver.seen, 1);
        QVERIFY(stillOpen);
    }

    // The order button keeps its width, so the buttons after it never move; a long caption is
    // elided and read whole in the tool tip.
    void orderButtonKeepsItsPlace() {
        AnalysesManager* w = openManager();
        QWidget* filter = w->ToolBar1->widgetForAction(w->actFiltro);
        QVERIFY(filter != nullptr);
        const QRect before = filter->geometry();
        const int width = w->tbOrder->width();
        const QString caption = QStringLiteral("Número de Patrimônio do Cliente");
        w->IBrwSrc->FieldByName("AAA_TAG")->SetDisplayLabel(caption);
        // The captions are taken when the menu is built, so it is rebuilt after the label change.
        // Entry 1 is the tag column and entry 0 is "Série", the order in force on opening.
        w->BuildOrderMenu();
        w->OrderExecute(w->OrderActions().at(1));
        // Lets a pending layout run first; otherwise the old geometry could still be in place and
        // hide a button that is about to move.
        QApplication::processEvents();
        QCOMPARE(w->tbOrder->width(), width);
        QCOMPARE(filter->geometry(), before);
        // U+2026 is the ellipsis character that ends an elided text.
        QVERIFY2(w->tbOrder->text().endsWith(QChar(0x2026)), qPrintable(w->tbOrder->text()));
        QCOMPARE(w->tbOrder->toolTip(), caption);
        w->OrderExecute(w->OrderActions().at(0));
        QCOMPARE(w->tbOrder->text(), QString("Série"));
        QCOMPARE(filter->geometry(), before);
    }

    // Only the grid with the focus shows its current cell in the selection colour: that is the
    // grid "Detalhes" acts on.
    void onlyTheFocusedGridShowsTheSelectionColour() {
        AnalysesManager* w = openManager();
        selectEquipment("S100");
        // Samples three pixels in from the right edge of the cell at half height, to hit the
        // background and not the text, which starts on the left.
        auto currentCellColour = [](DataGrid* grid) {
            const QRect cell = grid->visualRect(grid->currentIndex());
            return grid->viewport()->grab().toImage().pixelColor(cell.right() - 3,
                                                                 cell.center().y());
        };
        // (The style may shade the selection by a unit or two.)
        auto isSelectionColour = [w](const QColor& colour) {
            const QColor highlight = w->DBGrid1->palette().color(QPalette::Highlight);
            return qAbs(colour.red() - highlight.red()) <= 8 &&
                   qAbs(colour.green() - highlight.green()) <= 8 &&
                   qAbs(colour.blue() - highlight.blue()) <= 8;
        };
        // The chromatography grid has a current cell even before it is entered. Without one the
        // sampled rectangle would be empty and the inactive colour below would mean nothing.
        QVERIFY(w->DBGrid2->currentIndex().isValid());
        QVERIFY2(isSelectionColour(currentCellColour(w->DBGrid1)),
                 qPrintable(currentCellColour(w->DBGrid1).name()));
        QCOMPARE(currentCellColour(w->DBGrid2), DataGrid::InactiveCurrentColor());
        enterPage(0);
        QVERIFY2(isSelectionColour(currentCellColour(w->DBGrid2)),
                 qPrintable(currentCellColour(w->DBGrid2).name()));
        QCOMPARE(currentCellColour(w->DBGrid1), DataGrid::InactiveCurrentColor());
    }

    void clientWithoutTagCaption() {
        // Client 8 defines no tag caption, so both the grid title and the order menu fall back to
        // "Série Cliente", where client 7 shows "TAG Sete".
        AnalysesManager* w = openManager(8);
        QCOMPARE(w->DBGrid1->Model()->headerData(1, Qt::Horizontal).toString(),
                 QString("Série Cliente"));
        QCOMPARE(menuTexts(w->pmOrder).value(1), QString("Série Cliente"));
        QCOMPARE(reports(w->Croma, "AAN_RELATORIO"), QStringList({"C-S800"}));
    }

    // F8 and "Filtro" read everything again on the same equipment, not on the same row: two
    // equipment delivered meanwhile sort above TP10761, which stays selected.
    void refreshKeepsTheSelectedEquipment() {
        QTemporaryDir files;
        // Builds and imports a laboratory file for client 109 with one sample and one
        // chromatography per serial, and returns the import's result, which the callers expect to
        // be 0.
        const auto deliver = [&files](const QStringList& serials, int firstSample) {
            QnTest::LabFile file;
            file.client(109, QStringLiteral("Transmissora do Litoral"),
                        QStringLiteral("45.678.901/0001-10"));
            // A sample and its result must carry the same number, so it advances only after both
            // have used it: 91001 gives report "CR-91001/2025", then comes 91002. The batches
            // start at 91001, 91003 and 91005 with two serials each, so no number is used twice.
            int number = firstSample;
            for (const QString& serial : serials) {
                file.sample(QnTest::LabFile::SampleOf(number, serial, 109, "2025-04-10",
                                                      QStringLiteral("Cromatografia")));
                QnTest::LabFile::Gases gases;
                gases.sample = number++;
                gases.report = QStringLiteral("CR-%1/2025").arg(gases.sample);
                gases.testDate = QStringLiteral("2025-04-12");
                file.chromatography(gases);
            }
            return file.import(files);
        };
        QCOMPARE(deliver({"TD10909", "TP10761"}, 91001), 0);
        AnalysesManager* w = openManager(109);
        selectEquipment("TP10761");
        // TD10909 sorts before TP10761, which makes it record 2. Each later delivery adds two
        // serials starting with "TA" above it, so the same equipment moves to record 4 and then to
        // 6.
        QCOMPARE(w->IBrwSrc->RecNo(), 2);
        const auto selected = [w] {
            return w->IBrwSrc->FieldByName(QStringLiteral("AAA_SERIE"))->AsString();
        };
        QCOMPARE(deliver({"TA10001", "TA10002"}, 91003), 0);
        QApplication::setActiveWindow(w);
        QTest::keyClick(w->DBGrid1, Qt::Key_F8);
        QCOMPARE(w->IBrwSrc->RecordCount(), 4);
        QCOMPARE(selected(), QStringLiteral("TP10761"));
        QCOMPARE(w->IBrwSrc->RecNo(), 4);

        QCOMPARE(deliver({"TA10003", "TA10004"}, 91005), 0);
        // Confirms the filter without changing anything: the equipment is read again all the same,
        // and the two new ones appear.
        runFilter([](AnalysesFilterDialog*) {}, true);
        QCOMPARE(w->IBrwSrc->RecordCount(), 6);
        QCOMPARE(selected(), QStringLiteral("TP10761"));
        QCOMPARE(w->IBrwSrc->RecNo(), 6);
    }
};

// Provides a main with a QApplication, which the widgets need. The class is declared in this
// source file, so its moc output has to be included here for Q_OBJECT to link.
QTEST_MAIN(TestAnalysesManager)
#include "tst_analysesmanager.moc"
