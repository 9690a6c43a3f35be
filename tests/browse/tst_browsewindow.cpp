/*
 * These Qt tests drive a browse window over a real database table and check that its sort menu,
 * search box, grid, status bar and query stay in step. The table is created and filled afresh
 * before each test, so a test may delete or add rows freely. A test normally calls open(), acts
 * through the window's own actions, widgets or query, and compares what the other parts then show.
 * The small helpers turn menu entries and query columns into string lists, so one comparison
 * covers both content and order. Row numbers come in two bases: RecNo() counts from 1, grid and
 * model rows from 0.
 */
#include "app/AppServices.h"
#include "app/ProgramConnections.h"
#include "browse/BrowseWindow.h"
#include "platform/DataGrid.h"
#include "platform/Field.h"
#include "platform/MaskEdit.h"
#include "platform/Query.h"
#include "platform/QueryTableModel.h"
#include "platform/StatusBar.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {
// Rows in fetch order: code, name, note (hidden), born (date), amount (float), tag.
const char* const kRows[] = {
    "insert into tb_brw values (30, 'abc', 'x', '2020-01-01', 1.5, 'ZZ')",
    "insert into tb_brw values (12, 'ABd', 'x', '2020-01-02', 2.5, 'YY')",
    "insert into tb_brw values (75, 'abd', 'x', '2020-01-03', 3.5, 'XX')",
    "insert into tb_brw values (7, 'bcd', 'x', '2020-01-04', 4.5, 'WW')",
    "insert into tb_brw values (120, 'Bcd', 'x', '2020-01-05', 5.5, 'VV')",
};

// A browse window over the test table, as a derived window fills IBrwSrc.
class TestBrowse : public BrowseWindow {
public:
    // The order of declaration matters, not the order of the table's columns: NAME comes first
    // here, so it heads the sort menu and is grid column 0. NOTE is hidden and takes no grid
    // column, which leaves CODE at 1, BORN at 2, AMOUNT at 3 and TAG at 4. An empty sort leaves
    // the window to choose its own.
    explicit TestBrowse(const QString& sort = QString()) {
        IBrwSrc->SetSQL(QStringLiteral("select * from tb_brw"));
        IBrwSrc->DeclareField(QStringLiteral("NAME"), FieldType::String, 20)
            ->SetDisplayLabel(QStringLiteral("Nome"));
        IBrwSrc->DeclareField(QStringLiteral("CODE"), FieldType::Integer)
            ->SetDisplayLabel(QStringLiteral("Código"));
        IBrwSrc->DeclareField(QStringLiteral("NOTE"), FieldType::String, 10)->SetVisible(false);
        IBrwSrc->DeclareField(QStringLiteral("BORN"), FieldType::Date);
        IBrwSrc->DeclareField(QStringLiteral("AMOUNT"), FieldType::Float);
        IBrwSrc->DeclareField(QStringLiteral("TAG"), FieldType::String, 4)
            ->SetDisplayLabel(QStringLiteral("Etiqueta"));
        IBrwSrc->SetSortedFields(sort);
        // No fields are declared on this second source, so its menu entries carry the plain field
        // names CODE and TAG instead of labels.
        other = new Query(connections->fbConn, this);
        other->SetSQL(QStringLiteral("select code, tag from tb_brw"));
    }
    using BrowseWindow::actFindExecute;
    Query* other;
};

// A trailing "*" marks the checked entry, so a single list comparison proves the captions, their
// order and which one is selected.
QStringList orderCaptions(const BrowseWindow& window) {
    QStringList captions;
    for (QAction* action : window.pmOrder->actions()) {
        captions << action->text() + (action->isChecked() ? QStringLiteral("*") : QString());
    }
    return captions;
}

QStringList columnValues(Query& query, const QString& field) {
    QStringList values;
    const int index = query.FieldByName(field)->Index();
    // Rows are addressed by number from 0 rather than by moving through the records, so the
    // position checks that follow in a test are not about this loop.
    for (int row = 0; row < query.RecordCount(); ++row) {
        values << query.ValueAt(row, index).toString();
    }
    return values;
}

void typeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        // The key code is 0 and only the text carries the character. Each event is delivered
        // synchronously to the widget, so a refused character has been dealt with before the next
        // one is sent.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
    }
}
}  // namespace

class TestBrowseWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test runs init() and cleanup() around each test function and, for searchRules(), around
    // each data row as well.
    void init();
    void cleanup();

    void orderMenuListsVisibleTextAndIntegerFields();
    void designerSortOfTwoFieldsIsKept();
    void sameSourceChangesNothing();
    void orderSurvivesSwitchingSources();
    void searchRules_data();
    void searchRules();
    void integerSearchRefusesLetters();
    void invalidIntegerKeepsPosition();
    void actionStatesFollowTheDataset();
    void localizarTogglesThePanel();
    void recordCounterAndGridFollowTheQuery();
    void rowsAlternateColours();

private:
    std::unique_ptr<QnTest::ProgramDir> m_dir;
    // A QPointer turns null if the window is destroyed elsewhere, so the delete in cleanup()
    // cannot hit a dangling pointer.
    QPointer<TestBrowse> m_window;
    TestBrowse* open(const QString& sort = QString());
};

void TestBrowseWindow::initTestCase() {
    QnTest::InitEngine();
}

void TestBrowseWindow::init() {
    m_dir = std::make_unique<QnTest::ProgramDir>();
    // The data module has to exist before the SQL below runs. If this check fails, init() returns
    // at once and Qt Test skips the test function.
    QVERIFY(m_dir->createDataModule());
    services->RunSql(0,
                     QStringLiteral("create table tb_brw (code integer, name varchar(20), "
                                    "note varchar(10), born date, amount double precision, "
                                    "tag varchar(4))"),
                     true);
    for (const char* row : kRows) {
        services->RunSql(0, QString::fromUtf8(row), true);
    }
}

void TestBrowseWindow::cleanup() {
    // This runs even when a test has returned early at a failed check, which is why the tests do
    // not delete their window themselves. The window goes before the directory because its queries
    // work on the database set up through m_dir.
    delete m_window;
    m_dir.reset();
}

TestBrowse* TestBrowseWindow::open(const QString& sort) {
    m_window = new TestBrowse(sort);
    m_window->show();
    // Keyboard focus and shortcuts depend on the window being the active one.
    QApplication::setActiveWindow(m_window);
    return m_window;
}

void TestBrowseWindow::orderMenuListsVisibleTextAndIntegerFields() {
    TestBrowse* window = open();
    QCOMPARE(window->BrowseSource(), window->IBrwSrc);
    QVERIFY(window->IBrwSrc->Active());
    // NOTE is missing because it is hidden, BORN and AMOUNT because a date and a float are not
    // offered as sort orders.
    QCOMPARE(orderCaptions(*window), QStringList({"Nome*", "Código", "Etiqueta"}));
    QCOMPARE(window->tbOrder->text(), QStringLiteral("Nome"));
    QCOMPARE(window->SearchField()->FieldName(), QStringLiteral("NAME"));
    // No sort was set: the first field becomes the sort.
    QCOMPARE(window->IBrwSrc->SortedFields(), QStringLiteral("NAME"));
    // Letters compare without regard to case first, and lower case precedes upper case on a tie:
    // "abd" comes before "ABd", and both before "bcd".
    QCOMPARE(columnValues(*window->IBrwSrc, "NAME"),
             QStringList({"abc", "abd", "ABd", "bcd", "Bcd"}));
    QCOMPARE(window->IBrwSrc->RecNo(), 1);
    QCOMPARE(window->DBGrid1->currentIndex().row(), 0);
    // The grid shows the visible fields with their labels.
    const auto* model = window->DBGrid1->Model();
    QCOMPARE(model->columnCount(), 5);
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Código"));
    QCOMPARE(model->rowCount(), 5);
}

void TestBrowseWindow::designerSortOfTwoFieldsIsKept() {
    // The menu has no entry for a two-field sort. The preset sort stays in force while the first
    // entry is still checked and NAME is the search field, so the checked entry need not match the
    // actual order.
    TestBrowse* window = open(QStringLiteral("TAG;CODE"));
    QCOMPARE(window->IBrwSrc->SortedFields(), QStringLiteral("TAG;CODE"));
    QCOMPARE(columnValues(*window->IBrwSrc, "TAG"), QStringList({"VV", "WW", "XX", "YY", "ZZ"}));
    QCOMPARE(orderCaptions(*window).first(), QStringLiteral("Nome*"));
    QCOMPARE(window->SearchField()->FieldName(), QStringLiteral("NAME"));
}

void TestBrowseWindow::sameSourceChangesNothing() {
    TestBrowse* window = open();
    QAction* second = window->pmOrder->actions().at(1);
    second->trigger();
    QVERIFY(second->isChecked());
    window->SetBrowseSource(window->IBrwSrc);
    // Comparing the pointer, not the caption, shows that the menu was not rebuilt: a rebuild would
    // put a new action here and lose the choice of CODE.
    QCOMPARE(window->pmOrder->actions().at(1), second);
    QVERIFY(second->isChecked());
    QCOMPARE(window->SearchField()->FieldName(), QStringLiteral("CODE"));
    QCOMPARE(window->tbOrder->text(), QStringLiteral("Código"));
}

void TestBrowseWindow::orderSurvivesSwitchingSources() {
    TestBrowse* window = open();
    window->pmOrder->actions().at(2)->trigger();  // "Etiqueta"
    QCOMPARE(window->IBrwSrc->SortedFields(), QStringLiteral("TAG"));
    // Switching rebuilds the menu for the new dataset, and its first field, CODE, becomes the sort
    // because none was set.
    window->SetBrowseSource(window->other);
    QVERIFY(window->other->Active());
    QCOMPARE(orderCaptions(*window), QStringList({"CODE*", "TAG"}));
    QCOMPARE(window->other->SortedFields(), QStringLiteral("CODE"));
    // The first fetched row (code 30) is sorted to the third place; the list starts at the top.
    QCOMPARE(window->other->RecNo(), 1);
    QCOMPARE(window->other->FieldByName(QStringLiteral("CODE"))->AsInteger(), 7);
    window->SetBrowseSource(window->IBrwSrc);
    // The sort belongs to the query and so survives the round trip, but the menu does not remember
    // its choice: the check mark and search field return to the first entry.
    QCOMPARE(window->IBrwSrc->SortedFields(), QStringLiteral("TAG"));
    QCOMPARE(columnValues(*window->IBrwSrc, "TAG"), QStringList({"VV", "WW", "XX", "YY", "ZZ"}));
    QCOMPARE(orderCaptions(*window), QStringList({"Nome*", "Código", "Etiqueta"}));
    QCOMPARE(window->SearchField()->FieldName(), QStringLiteral("NAME"));
    // The order actions of the other dataset are gone.
    QCOMPARE(window->OrderActions().size(), 3);
}

void TestBrowseWindow::searchRules_data() {
    // This is the index of the sort menu entry to trigger: 0 sorts and searches by NAME, 1 by
    // CODE.
    QTest::addColumn<int>("orderEntry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expectedName");
    QTest::addColumn<QString>("status");  // what the status bar says afterwards
    QTest::newRow("text prefix, case-sensitive") << 0 << "ab"
                                                 << "abc"
                                                 << "";
    QTest::newRow("upper case skips lower") << 0 << "AB"
                                            << "ABd"
                                            << "";
    QTest::newRow("later row") << 0 << "Bc"
                               << "Bcd"
                               << "";
    QTest::newRow("no match keeps position") << 0 << "q"
                                             << "ABd"
                                             << "Nenhum registro encontrado com \"q\" em Nome.";
    // In code order the rows are 7, 12, 30, 75, 120. Both 12 and 120 begin with "12", and the
    // first in that order wins, which is the row named "ABd".
    QTest::newRow("integer prefix 12 finds 12 before 120") << 1 << "12"
                                                           << "ABd"
                                                           << "";
    // The text is read as a number before the prefix is compared: "007" becomes 7 and finds code
    // 7, named "bcd".
    QTest::newRow("leading zeros drop out") << 1 << "007"
                                            << "bcd"
                                            << "";
    QTest::newRow("integer prefix in current order") << 1 << "1"
                                                     << "ABd"
                                                     << "";
    QTest::newRow("no integer match keeps position")
        << 1 << "999"
        << "ABd"
        << "Nenhum registro encontrado com \"999\" em Código.";
}

void TestBrowseWindow::searchRules() {
    QFETCH(int, orderEntry);
    QFETCH(QString, text);
    QFETCH(QString, expectedName);
    QFETCH(QString, status);
    TestBrowse* window = open();
    window->pmOrder->actions().at(orderEntry)->trigger();
    // The start lies in the middle on purpose. By name "ABd" is row 3, so "abc" must be found
    // above it and "Bcd" below it; by code it is row 2, with "bcd" above.
    window->IBrwSrc->Locate(QStringLiteral("NAME"), QStringLiteral("ABd"));
    window->actLoc->trigger();
    QVERIFY(!window->actFind->isEnabled());
    typeText(window->edSearch, text);
    QVERIFY(window->actFind->isEnabled());
    // Enter in the search box searches instead of moving the focus.
    QTest::keyClick(window->edSearch, Qt::Key_Return);
    QCOMPARE(window->IBrwSrc->FieldByName(QStringLiteral("NAME"))->AsString(), expectedName);
    QCOMPARE(window->DBGrid1->currentIndex().row() + 1, window->IBrwSrc->RecNo());
    QCOMPARE(window->StatusBar1->currentMessage(), status);
    window->edSearch->clear();
    QVERIFY(!window->actFind->isEnabled());
}

void TestBrowseWindow::integerSearchRefusesLetters() {
    TestBrowse* window = open();
    window->pmOrder->actions().at(1)->trigger();  // "Código", integer
    window->actLoc->trigger();
    // The recorder has to exist before the typing starts, since it collects the message boxes that
    // the refused letter raises.
    QnTest::BoxRecorder boxes;
    typeText(window->edSearch, QStringLiteral("7a"));
    // The "7" is accepted, the "a" is dropped and raises exactly one box.
    QCOMPARE(window->edSearch->text(), QStringLiteral("7"));
    QCOMPARE(boxes.texts(), QStringList({"Somente números são aceitos em campos numéricos!"}));
    QCOMPARE(boxes.boxes.first().title, QStringLiteral("Leitor de Ensaios Quenara"));
    QCOMPARE(boxes.boxes.first().icon, BoxIcon::None);
    // Backspace is not a digit, yet it must pass the check: it deletes the "7" and the box count
    // stays at 1.
    QTest::keyClick(window->edSearch, Qt::Key_Backspace);
    QCOMPARE(window->edSearch->text(), QString());
    QCOMPARE(boxes.boxes.size(), 1);
    // Enter with nothing to search passes on to the form: the focus moves on.
    QTest::keyClick(window->edSearch, Qt::Key_Return);
    QCOMPARE(boxes.boxes.size(), 1);
    // A text field accepts letters.
    window->pmOrder->actions().at(0)->trigger();
    typeText(window->edSearch, QStringLiteral("a"));
    QCOMPARE(window->edSearch->text(), QStringLiteral("a"));
    QCOMPARE(boxes.boxes.size(), 1);
}

void TestBrowseWindow::invalidIntegerKeepsPosition() {
    TestBrowse* window = open();
    window->pmOrder->actions().at(1)->trigger();
    window->IBrwSrc->SetRecNo(3);
    // setText() bypasses the check on typed keys. The value is all digits but exceeds 2147483647,
    // the largest 32-bit integer, so the error can only show when the search runs.
    window->edSearch->setText(QStringLiteral("99999999999"));  // pasted, beyond 32 bits
    QnTest::BoxRecorder boxes;
    window->actFind->trigger();
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes.first().icon, BoxIcon::Critical);
    QCOMPARE(window->IBrwSrc->RecNo(), 3);
}

void TestBrowseWindow::actionStatesFollowTheDataset() {
    // The table is emptied before the window opens, so the action states are those of a first load
    // without records.
    services->RunSql(0, QStringLiteral("delete from tb_brw"), true);
    TestBrowse* window = open();
    QVERIFY(!window->actView->isEnabled());
    QVERIFY(window->actRefresh->isEnabled());
    QVERIFY(window->actLoc->isEnabled());
    QCOMPARE(window->StatusBar1->PanelText(3), QStringLiteral("0"));
    services->RunSql(0, QString::fromUtf8(kRows[0]), true);
    // The new row is inserted behind the query's back; only the refresh brings it into the
    // counter, the grid and the state of actView.
    window->actRefresh->trigger();
    QVERIFY(window->actView->isEnabled());
    QCOMPARE(window->StatusBar1->PanelText(3), QStringLiteral("1"));
    QCOMPARE(window->DBGrid1->Model()->rowCount(), 1);
}

void TestBrowseWindow::localizarTogglesThePanel() {
    TestBrowse* window = open();
    // Shortcuts are only delivered to an active window, so the key press must wait for activation.
    QVERIFY(QTest::qWaitForWindowActive(window));
    QVERIFY(!window->Panel1->isVisible());
    QTest::keyClick(window->DBGrid1, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(window->Panel1->isVisible());
    // The focus may arrive only after some events are processed, so this check retries instead of
    // comparing once.
    QTRY_COMPARE(QApplication::focusWidget(), window->edSearch);
    // The same shortcut must also work from inside the search box, where it closes the panel
    // again.
    QTest::keyClick(window->edSearch, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(!window->Panel1->isVisible());
}

void TestBrowseWindow::recordCounterAndGridFollowTheQuery() {
    TestBrowse* window = open();
    QCOMPARE(window->StatusBar1->PanelText(0), QStringLiteral("Registro"));
    QCOMPARE(window->StatusBar1->PanelText(1), QStringLiteral("1"));
    QCOMPARE(window->StatusBar1->PanelText(2), QStringLiteral("de"));
    QCOMPARE(window->StatusBar1->PanelText(3), QStringLiteral("5"));
    window->IBrwSrc->SetRecNo(4);
    QCOMPARE(window->StatusBar1->PanelText(1), QStringLiteral("4"));
    QCOMPARE(window->DBGrid1->currentIndex().row(), 3);
    // Here the direction is reversed: selecting grid row 1 moves the query to record 2, and the
    // counter follows.
    window->DBGrid1->setCurrentIndex(window->DBGrid1->Model()->index(1, 2));
    QCOMPARE(window->IBrwSrc->RecNo(), 2);
    QCOMPARE(window->StatusBar1->PanelText(1), QStringLiteral("2"));
    // Columns are as wide as their display width in characters.
    const int charWidth = window->DBGrid1->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // Column 0 is NAME, declared with 20 characters; the 4 is a fixed number of extra pixels.
    QCOMPARE(window->DBGrid1->columnWidth(0), 20 * charWidth + 4);
}

void TestBrowseWindow::rowsAlternateColours() {
    TestBrowse* window = open();
    // The window is made wide enough for the last column to lie inside the grabbed image.
    window->resize(900, 400);
    window->IBrwSrc->SetRecNo(1);
    // With row 0 current, rows 1 to 3 show their plain colours, free of any selection.
    window->DBGrid1->setCurrentIndex(window->DBGrid1->Model()->index(0, 0));
    QApplication::processEvents();
    const QImage image = window->DBGrid1->viewport()->grab().toImage();
    // A pixel near the right end of the "Etiqueta" column, where no text is drawn.
    auto colourAt = [&](int row, int column) {
        const QRect cell =
            window->DBGrid1->visualRect(window->DBGrid1->Model()->index(row, column));
        return image.pixelColor(cell.right() - 3, cell.center().y());
    };
    QCOMPARE(colourAt(2, 4), QColor(Qt::white));
    // Counting from 0, odd rows are tinted and even rows are white.
    QCOMPARE(colourAt(1, 4), QColor(217, 234, 217));
    QCOMPARE(colourAt(3, 4), QColor(217, 234, 217));
    // The focused cell (row 1, first column) is drawn in the selection colours.
    const QRect focused = window->DBGrid1->visualRect(window->DBGrid1->Model()->index(0, 0));
    const QColor focusColour = image.pixelColor(focused.right() - 3, focused.center().y());
    QVERIFY(focusColour != QColor(Qt::white));
    QVERIFY(focusColour != QColor(217, 234, 217));
    // Only the focused cell is highlighted; the rest of the current row keeps its normal colour.
    QCOMPARE(colourAt(0, 4), QColor(Qt::white));
}

// The test class is declared in this source file, so the moc output must be included at its end
// for Q_OBJECT to link.
QTEST_MAIN(TestBrowseWindow)
#include "tst_browsewindow.moc"
