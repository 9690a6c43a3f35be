/*
 * Shows the equipment list above two pages of results, chromatographic and physico-chemical, and
 * starts details, charts, reports and exports from them. The queries come from m_data, which also
 * holds the date interval. Focus steers the window: focusChanged reads the Tag of the grid
 * entered, and DBGridEnter makes its query the browse source and notes it in m_activeGrid, which
 * later chooses the detail window. Mouse and tooltip events of the grids arrive through
 * eventFilter, and cells are painted by DBGrid1DrawColumnCell.
 */
#include "browse/AnalysesManager.h"

#include "app/AppServices.h"
#include "app/ErrorGuard.h"
#include "browse/AnalysesFilterDialog.h"
#include "browse/ChromatographyDetailWindow.h"
#include "browse/EquipmentDetailWindow.h"
#include "browse/OilTestDetailWindow.h"
#include "charts/ChromatographyChartWindow.h"
#include "charts/OilTestChartWindow.h"
#include "export/ExcelExportDialog.h"
#include "forms/ReportProgress.h"
#include "platform/Field.h"
#include "platform/Help.h"
#include "platform/Query.h"
#include "platform/QueryTableModel.h"
#include "platform/ReportPreview.h"
#include "platform/StatusBar.h"
#include "reports/ChromatographyHistoryReport.h"
#include "reports/EquipmentListReport.h"
#include "reports/OilTestHistoryReport.h"
#include "results/AnalysesManagerData.h"
#include "results/Criticality.h"
#include "results/DgaGridColumns.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

// Points to the manager constructed last, and is null when that one is gone.
AnalysesManager* CEquip = nullptr;

namespace {
constexpr int kButtonWidth = 59;
constexpr double kResultShare = 0.4;  // the result pages take 40 % of the grids' height

// The export list editor over one of the manager's queries; it frees itself when closed.
void showExcelEditor(const QString& listName, Query* query) {
    QPointer<ExcelExportDialog> editor = new ExcelExportDialog;
    // The QPointer turns null if the editor deletes itself, and deleting null does nothing. If an
    // exception leaves this function first, the guard deletes the editor.
    const auto drop = qScopeGuard([&editor] { delete editor; });
    editor->SetListName(listName);
    editor->SetQuery(query);
    editor->setWindowState(editor->windowState() | Qt::WindowMaximized);
    editor->ShowModal();
}
}  // namespace

AnalysesManager::AnalysesManager(QWidget* parent) : BrowseWindow(parent) {
    setObjectName(QStringLiteral("CEquip"));
    setWindowTitle(QStringLiteral("Gerenciamento de Análises"));
    CEquip = this;

    m_data = new AnalysesManagerData(IBrwSrc, this);
    // These are copies of the pointers in m_data, so both objects work on the same queries and
    // share their current record.
    Croma = m_data->Croma;
    Fisico = m_data->Fisico;
    gCromato = m_data->gCromato;
    xlsCroma = m_data->xlsCroma;
    xlsFisico = m_data->xlsFisico;
    // Before a refresh, as the action states always were; after it too, so that "Detalhes"
    // follows the rows the refresh brought.
    for (Query* results : {Croma, Fisico}) {
        results->BeforeRefresh = [this](Query&) { IBrwSrcAfterRefresh(); };
        results->AfterRefresh = [this](Query&) { IBrwSrcAfterRefresh(); };
    }

    PageControl1->setTabText(0, QStringLiteral("Equipamentos"));
    // The order of these calls matters: the toolbar and its menus take the finished actions, and
    // hookGrid below needs DBGrid2 and DBGrid3, which buildResultPages creates.
    createActions();
    buildToolBar();
    buildResultPages();
    buildStatusBar();

    for (DataGrid* grid : {DBGrid1, DBGrid2, DBGrid3}) {
        hookGrid(grid);
    }
    // Installed only now because a resize of Panel2 leads to sizeResultPages, which uses
    // PageControl2.
    Panel2->installEventFilter(this);
    // The signal belongs to the application and reports focus changes in other windows too;
    // focusChanged sorts those out. The connection is kept so that the destructor can cut it
    // early.
    m_focusConnection = connect(qApp, &QApplication::focusChanged, this,
                                [this](QWidget*, QWidget* now) { focusChanged(now); });
    resize(1024, 660);
}

AnalysesManager::~AnalysesManager() {
    // The base classes' destructors move the focus while they delete the controls; by then this
    // object is no longer an AnalysesManager and must not hear of it.
    disconnect(m_focusConnection);
    // A manager created later may have taken over the pointer, which then must stay.
    if (CEquip == this) {
        CEquip = nullptr;
    }
}

QDateTime AnalysesManager::DateFrom() const {
    return m_data->DateFrom();
}

QDateTime AnalysesManager::DateTo() const {
    return m_data->DateTo();
}

void AnalysesManager::createActions() {
    // ErrorGuard::Run wraps the handler, so that an error in it is dealt with there and does not
    // pass into Qt's event loop.
    connect(actView, &QAction::triggered, this,
            [this] { ErrorGuard::Run([this] { actViewExecute(); }); });
    actFiltro = NewAction(QStringLiteral("actFiltro"), QStringLiteral("Filtro"), 62, QKeySequence(),
                          [this] { actFiltroExecute(); });
    actQREquipList =
        NewAction(QStringLiteral("actQREquipList"), QStringLiteral("Listagem de Equipamentos..."),
                  18, QKeySequence(), [this] { actQREquipListExecute(); });
    actQRHistCroma =
        NewAction(QStringLiteral("actQRHistCroma"), QStringLiteral("Histórico Cromatográfico..."),
                  18, QKeySequence(), [this] { actQRHistCromaExecute(); });
    actQRHistFisico =
        NewAction(QStringLiteral("actQRHistFisico"), QStringLiteral("Histórico Físico-Químico..."),
                  18, QKeySequence(), [this] { actQRHistFisicoExecute(); });
    actChartCroma = NewAction(QStringLiteral("actChartCroma"), QStringLiteral("Cromatográficos..."),
                              83, QKeySequence(), [this] { actChartCromaExecute(); });
    actChartFisico =
        NewAction(QStringLiteral("actChartFisico"), QStringLiteral("Físico-Químico..."), 83,
                  QKeySequence(), [this] { actChartFisicoExecute(); });
    actXlsEquip = NewAction(QStringLiteral("actXlsEquip"), QStringLiteral("Equipamentos..."), 94,
                            QKeySequence(), [this] { actXlsEquipExecute(); });
    actXlsCroma =
        NewAction(QStringLiteral("actXlsCroma"), QStringLiteral("Análises Cromatográficas..."), 94,
                  QKeySequence(), [this] { actXlsCromaExecute(); });
    actXlsFisico =
        NewAction(QStringLiteral("actXlsFisico"), QStringLiteral("Análises Físico-Química..."), 94,
                  QKeySequence(), [this] { actXlsFisicoExecute(); });
    actHelp = NewAction(QStringLiteral("actHelp"), QStringLiteral("Ajuda..."), 21,
                        QKeySequence(Qt::Key_F1), [this] { actHelpExecute(); });
}

QToolButton* AnalysesManager::newMenuButton(const QString& name, const QString& caption, int image,
                                            QMenu* menu) {
    auto* button = new QToolButton(ToolBar1);
    button->setObjectName(name);
    button->setText(caption);
    button->setIcon(ImageIcon(image));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // A click anywhere on the button opens the menu; the button has no action of its own.
    button->setPopupMode(QToolButton::InstantPopup);
    button->setMenu(menu);
    ToolBar1->addWidget(button);
    return button;
}

void AnalysesManager::buildToolBar() {
    pmRel->addAction(actQREquipList);
    pmRel->addAction(actQRHistCroma);
    pmRel->addAction(actQRHistFisico);
    pmChart = new QMenu(this);
    pmChart->setObjectName(QStringLiteral("pmChart"));
    pmChart->addAction(actChartCroma);
    pmChart->addAction(actChartFisico);
    pmExcel = new QMenu(this);
    pmExcel->setObjectName(QStringLiteral("pmExcel"));
    pmExcel->addAction(actXlsEquip);
    pmExcel->addAction(actXlsCroma);
    pmExcel->addAction(actXlsFisico);

    ToolBar1->addAction(actFiltro);
    tbRel = newMenuButton(QStringLiteral("tbRel"), QStringLiteral("Relatórios"), 18, pmRel);
    tbChart = newMenuButton(QStringLiteral("tbChart"), QStringLiteral("Gráficos"), 83, pmChart);
    tbExcel = newMenuButton(QStringLiteral("tbExcel"), QStringLiteral("MS-Excel"), 94, pmExcel);
    // addWidget also makes an action for each menu button, so this loop reaches them as well as
    // the buttons of plain actions. With a least width of 59, a button fixed at 80 keeps 80 and
    // one without a minimum gets 59.
    for (QAction* action : ToolBar1->actions()) {
        if (QWidget* button = ToolBar1->widgetForAction(action)) {
            // (Never below a width a button fixed for itself, such as "Ordem".)
            button->setMinimumSize(qMax(kButtonWidth, button->minimumWidth()), 44);
        }
    }
}

void AnalysesManager::buildStatusBar() {
    StatusBar1->SetPanelText(0, QStringLiteral("Registros"));
    StatusBar1->Panel(0)->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const QString widest = QStringLiteral("Amostras compreendidas entre: 00/00/0000 e 00/00/0000");
    // Measured with a sample text as long as the real one, plus 16 pixels, so that the interval is
    // not cut off in a larger font.
    StatusBar1->SetPanelWidth(4, StatusBar1->fontMetrics().horizontalAdvance(widest) + 16);
}

DataGrid* AnalysesManager::newResultGrid(QWidget* page, const QString& name, int tag,
                                         Query* dataSet) {
    auto* grid = new DataGrid(page);
    grid->setObjectName(name);
    // The Tag identifies the grid later on: DBGridEnter chooses the query by it, and the drawing
    // code tells chromatography, 2, from the rest.
    grid->setProperty("Tag", tag);
    grid->setFrameShape(DBGrid1->frameShape());
    grid->horizontalHeader()->setFont(DBGrid1->horizontalHeader()->font());
    grid->SetDataSet(dataSet);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid);
    return grid;
}

void AnalysesManager::buildResultPages() {
    PageControl2 = new QTabWidget(Panel2);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    PageControl2->setProperty("Tag", 3);
    // Neither the pages nor their tabs take the focus, so a click on a tab would leave the
    // previous grid selected; PageControl2MouseUp passes the focus on to the grid of the page.
    PageControl2->setFocusPolicy(Qt::NoFocus);
    PageControl2->tabBar()->setFocusPolicy(Qt::NoFocus);
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    PageControl2->addTab(TabSheet2, QStringLiteral("Análises Cromatográficas"));
    PageControl2->addTab(TabSheet3, QStringLiteral("Análises Físico-Químicas"));
    DBGrid2 = newResultGrid(TabSheet2, QStringLiteral("DBGrid2"), 2, Croma);
    DBGrid3 = newResultGrid(TabSheet3, QStringLiteral("DBGrid3"), 3, Fisico);
    // Panel2 must already have its layout here, since the pointer is used unchecked.
    Panel2->layout()->addWidget(PageControl2);
    PageControl2->tabBar()->installEventFilter(this);
}

void AnalysesManager::hookGrid(DataGrid* grid) {
    grid->SetOnDrawColumnCell([this](DataGrid& drawn, const DataGrid::Cell& cell) {
        DBGrid1DrawColumnCell(drawn, cell);
    });
    // In a Qt item view the mouse and tooltip events go to the viewport, not to the grid itself,
    // so the filter has to sit there.
    grid->viewport()->installEventFilter(this);
}

void AnalysesManager::FormShow() {
    BrowseWindow::FormShow();
    // With a start serial the window opens on that one equipment. The interval is first widened to
    // the years 1800 to 2800, so that its samples show whatever their date, and the kind is set to
    // diNone because no listed interval describes it.
    if (!m_startSerial.isEmpty()) {
        m_intervalKind = diNone;
        m_data->ChangeInterval(QDateTime(QDate(1800, 1, 1), QTime(0, 0)),
                               QDateTime(QDate(2800, 12, 31), QTime(0, 0)));
        StatusBar1->SetPanelText(4, m_data->IntervalText());
        IBrwSrc->Locate(QStringLiteral("AAA_SERIE"), m_startSerial, false);
        // Cleared so that showing the window again does not jump back to this equipment.
        m_startSerial.clear();
    }
    sizeResultPages();
    RefreshActionStates();
    // If this moves the focus, focusChanged hears of it and selects the dataset of the equipment
    // grid.
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

void AnalysesManager::sizeResultPages() {
    // The fixed height leaves the rest of the panel to the upper grid: a panel 500 pixels high
    // gives the result pages 200. It has to be set again after each resize.
    PageControl2->setFixedHeight(qRound(Panel2->height() * kResultShare));
}

bool AnalysesManager::eventFilter(QObject* watched, QEvent* event) {
    // The resize and the tab click below are only observed; they go on to the base class and their
    // widget. The tooltip and double-click branches return true and end the event there.
    if (watched == Panel2 && event->type() == QEvent::Resize) {
        sizeResultPages();
    } else if (watched == PageControl2->tabBar() && event->type() == QEvent::MouseButtonRelease) {
        ErrorGuard::Run([this] { PageControl2MouseUp(); });
    } else if ((watched == DBGrid2->viewport() || watched == DBGrid3->viewport()) &&
               event->type() == QEvent::ToolTip) {
        showCellToolTip(watched == DBGrid2->viewport() ? *DBGrid2 : *DBGrid3,
                        static_cast<QHelpEvent*>(event));
        return true;
    } else if (event->type() == QEvent::MouseButtonDblClick &&
               (watched == DBGrid1->viewport() || watched == DBGrid2->viewport() ||
                watched == DBGrid3->viewport())) {
        // Also on an empty grid, and also while "Detalhes" is disabled.
        ErrorGuard::Run([this] { actViewExecute(); });
        return true;
    }
    return BrowseWindow::eventFilter(watched, event);
}

// A control of this window took the focus from another one of its controls (not merely the
// window coming back to the front): entering a grid selects its dataset.
void AnalysesManager::focusChanged(QWidget* now) {
    // A null widget means that the application lost the focus. Take a dialog opened from DBGrid2:
    // its controls belong to another window and are ignored, and when it closes the focus returns
    // to DBGrid2, which is still m_activeControl, so the dataset is not selected a second time.
    if (now == nullptr || now->window() != this || now == m_activeControl) {
        return;
    }
    m_activeControl = now;
    if (now == DBGrid1 || now == DBGrid2 || now == DBGrid3 || now == PageControl2) {
        // A control without a Tag yields 0, which DBGridEnter ignores.
        const int tag = now->property("Tag").toInt();
        ErrorGuard::Run([this, tag] { DBGridEnter(tag); });
    }
}

void AnalysesManager::DBGridEnter(int tag) {
    // Taken before the switch, since SetBrowseSource replaces it and the old query still has to be
    // detached below.
    Query* const previous = BrowseSource();
    switch (tag) {
        case 1:
            SetBrowseSource(IBrwSrc);
            break;
        case 2:
            SetBrowseSource(Croma);
            break;
        case 3:
            SetBrowseSource(Fisico);
            break;
        default:
            return;
    }
    // The dataset browsed so far keeps no record-counter handler: its refreshes would write
    // its own position into the counter of another grid's dataset.
    if (previous != nullptr && previous != BrowseSource()) {
        previous->AfterScroll = nullptr;
    }
    // Set only for a known tag. It outlasts the focus, so a command from the toolbar still refers
    // to the grid last entered.
    m_activeGrid = tag;
    ApplyDateFilter();
}

void AnalysesManager::PageControl2MouseUp() {
    // Only the focus is moved here; choosing the dataset follows from it through focusChanged and
    // DBGridEnter.
    DataGrid* grid = PageControl2->currentIndex() == 0 ? DBGrid2 : DBGrid3;
    grid->setFocus(Qt::MouseFocusReason);
}

void AnalysesManager::ApplyDateFilter() {
    m_data->ApplyDateFilter();
    // The panel text is renewed with each change of the interval or filter, so that it names the
    // dates in force.
    StatusBar1->SetPanelText(4, m_data->IntervalText());
}

const QColor& AnalysesManager::OutsideLimitColor() {
    // Static because a reference is returned, which must stay valid after the call.
    static const QColor color(255, 199, 206);
    return color;
}

bool AnalysesManager::outsideLimit(const DataGrid& grid, const DataGrid::Cell& cell) const {
    // Limits are marked in the physico-chemical grid only.
    if (&grid != DBGrid3 || cell.field == nullptr || (cell.focused && cell.active)) {
        return false;  // the selected cell keeps the selection colours
    }
    // Record numbers start at 1 and the rows of m_data at 0, so record 1 asks for row 0. An empty
    // result means there is no check for this cell, and it stays unmarked.
    const std::optional<OilTestCheck> check =
        m_data->FisicoCellCheck(cell.field->FieldName(), cell.recNo - 1);
    return check && check->outside;
}

QString AnalysesManager::CellToolTip(const DataGrid& grid, const QModelIndex& index) const {
    // Over the empty area below the rows the index is invalid, which gives no field and so an
    // empty tip.
    const Field* field = index.isValid() ? grid.Model()->FieldOfColumn(index.column()) : nullptr;
    if (field == nullptr) {
        return QString();
    }
    // The chromatography grid explains the program's own reading; the physico-chemical grid the
    // category's limit.
    return &grid == DBGrid2 ? DgaGridColumns::ToolTip(*Croma, field->FieldName(), index.row())
                            : m_data->FisicoCellToolTip(field->FieldName(), index.row());
}

void AnalysesManager::showCellToolTip(DataGrid& grid, QHelpEvent* event) {
    const QModelIndex index = grid.indexAt(event->pos());
    const QString tip = CellToolTip(grid, index);
    if (tip.isEmpty()) {
        // Removes a tip left over from the cell before.
        QToolTip::hideText();
    } else {
        // The cell's rectangle is passed along so that Qt hides the tip as soon as the mouse
        // leaves the cell.
        QToolTip::showText(event->globalPos(), tip, grid.viewport(), grid.visualRect(index));
    }
}

void AnalysesManager::DBGrid1DrawColumnCell(DataGrid& grid, const DataGrid::Cell& cell) {
    grid.DrawRowBackground(cell);
    // The limit colour goes over the row background but under the text, which
    // DefaultDrawColumnCell draws next; in another order it would cover the text or be covered
    // itself.
    if (outsideLimit(grid, cell)) {
        cell.painter->fillRect(cell.Rect(), OutsideLimitColor());
    }
    grid.DefaultDrawColumnCell(cell);

    const bool chromatography = grid.property("Tag").toInt() == 2;
    // A grid with another tag than 2 is compared with Fisico, the equipment grid included; the
    // check below then sends away cells whose field belongs to a different dataset.
    Query* results = chromatography ? Croma : Fisico;
    const QString column = chromatography ? QStringLiteral("AAN_CRITICIDADE_DESC")
                                          : QStringLiteral("AAO_CRITICIDADE_DESC");
    if (cell.field == nullptr || cell.field->DataSet() != results) {
        return;
    }
    // The criticality square, or the square of the program's own IEEE status.
    QColor square;
    if (cell.field->FieldName() == column) {
        // The column shown holds the description, while the colour depends on the code in a second
        // field of the same row. If the query lacks that field, a null value is passed on.
        const Field* codeField = results->FindField(
            chromatography ? QStringLiteral("AAN_CRITICIDADE") : QStringLiteral("AAO_CRITICIDADE"));
        square = Criticality::Color(codeField != nullptr
                                        ? results->ValueAt(cell.recNo - 1, codeField->Index())
                                        : QVariant());
    } else if (const auto status =
                   DgaGridColumns::SquareColor(*results, cell.field->FieldName(), cell.recNo - 1)) {
        square = *status;
    } else {
        return;
    }

    QPainter* painter = cell.painter;
    const QRect rect = cell.Rect();
    painter->save();
    // Wipes the text drawn a moment ago, since it has to move right to make room for the square.
    painter->fillRect(rect, DataGrid::CellBackground(cell));
    // Edges as the classic grid counts them: right and bottom lie just outside the rectangle.
    const int left = rect.left() + 2;
    const int top = rect.top() + 2;
    const int bottom = rect.top() + rect.height() - 2;
    // For a cell at 0,0 that is 20 high, left and top are 2, bottom is 18 and right is 2 + 16 - 3
    // = 15, so the mark is 13 wide and 16 high.
    const int right = left + (bottom - top) - 3;
    painter->fillRect(QRect(left, top, right - left, bottom - top), square);

    // A QRect built from two points includes both, hence bottom - 1. In the same example the text
    // area starts at x 17 and covers rows 2 to 17.
    const QRect textRect(QPoint(right + 2, top), QPoint(rect.right(), bottom - 1));
    // Keeps a long description from running into the next cell. The clip, font and pen set here
    // are undone by restore, as the grid goes on using the painter.
    painter->setClipRect(textRect);
    painter->setFont(cell.option.font);
    painter->setPen(DataGrid::CellTextColor(cell));
    painter->drawText(textRect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      cell.index.data(Qt::DisplayRole).toString());
    painter->restore();
}

void AnalysesManager::actViewExecute() {
    DetailWindow* detail = nullptr;
    // Before any grid was entered, or with an unknown number, nothing opens.
    switch (m_activeGrid) {
        case 1:
            detail = new EquipmentDetailWindow(this);
            break;
        case 2:
            detail = new ChromatographyDetailWindow(this);
            break;
        case 3:
            detail = new OilTestDetailWindow(this);
            break;
        default:
            return;
    }
    detail->ShowModal();
}

void AnalysesManager::actRefreshExecute() {
    // The interval does not change here, so the status bar text needs no update.
    m_data->Reload();
}

void AnalysesManager::actFiltroExecute() {
    QPointer<AnalysesFilterDialog> dialog = new AnalysesFilterDialog(this);
    dialog->ShowInterval(m_intervalKind, m_data->DateFrom(), m_data->DateTo());
    dialog->ShowModal();
    // The pointer is null if the dialog was destroyed while it was open. In that case, and when it
    // was closed without Ok, the interval and its kind stay as they were.
    if (!dialog || dialog->OkCount() == 0) {
        return;
    }
    // Kept so that the next ShowInterval offers the same kind with its dates computed anew, for
    // instance the last twelve months counted from that day.
    m_intervalKind = dialog->Interval();
    // A new interval re-runs the result queries on it; the same interval again reads everything
    // anew, so that what another workstation stored since shows up.
    if (m_data->ChangeInterval(dialog->BeginDate(), dialog->EndDate())) {
        StatusBar1->SetPanelText(4, m_data->IntervalText());
    } else {
        m_data->Reload();
    }
}

// The chart, report and export windows come with their own modules; their actions stay disabled
// until then. What the manager does around each window is here already: the window is created and
// shown modally at the marked line.

void AnalysesManager::actChartCromaExecute() {
    // The query may still be open from an earlier chart, because it is not closed after the
    // window.
    if (!gCromato->Active()) {
        gCromato->Open();
    }
    ApplyDateFilter();
    QPointer<ChromatographyChartWindow> chart = new ChromatographyChartWindow(m_data, this);
    chart->ShowModal();
}

void AnalysesManager::actChartFisicoExecute() {
    // Reads Fisico and the current equipment row as they are: nothing is re-queried.
    QPointer<OilTestChartWindow> chart = new OilTestChartWindow(m_data, this);
    chart->ShowModal();
}

void AnalysesManager::actQREquipListExecute() {
    // The report can live on the stack because preview finishes building the document before it
    // returns.
    EquipmentListReport report(IBrwSrc, services->Info.Name());
    preview(report);
}

void AnalysesManager::actQRHistCromaExecute() {
    gCromato->Open();
    // The record is noted before the report works with Croma, and the guard puts the user back on
    // it even if the preview ends with an exception. The guard also closes gCromato, which is
    // needed only for this report.
    const int recNo = Croma->RecNo();
    const auto restore = qScopeGuard([this, recNo] {
        Croma->SetRecNo(recNo);
        gCromato->Close();
    });
    ChromatographyHistoryReport report(IBrwSrc, Croma, gCromato);
    preview(report);
}

void AnalysesManager::actQRHistFisicoExecute() {
    const int recNo = Fisico->RecNo();
    // Returns the grid to the user's record, as in the chromatographic report; no further query
    // has to be opened or closed.
    const auto restore = qScopeGuard([this, recNo] { Fisico->SetRecNo(recNo); });
    OilTestHistoryReport report(IBrwSrc, Fisico);
    preview(report);
}

void AnalysesManager::preview(Report& report) {
    // An empty result means that there is no document, and nothing is shown. Otherwise the
    // document is moved into the preview, so it is not used here afterwards.
    if (std::optional<ReportDocument> document = ReportProgress::Prepare(report)) {
        ReportPreview::Show(std::move(*document), this);
    }
}

void AnalysesManager::actXlsEquipExecute() {
    // Uses the browse query itself, so unlike the two exports below it opens and closes nothing.
    showExcelEditor(QStringLiteral("Equipamentos"), IBrwSrc);
}

void AnalysesManager::actXlsCromaExecute() {
    xlsCroma->Open();
    // The editor is modal, so the query stays open as long as the user works with it and is closed
    // on the way out, also after an exception.
    const auto close = qScopeGuard([this] { xlsCroma->Close(); });
    showExcelEditor(QStringLiteral("Croma"), xlsCroma);
}

void AnalysesManager::actXlsFisicoExecute() {
    // This query serves the export alone, so Fisico and the record selected in its grid are not
    // touched.
    xlsFisico->Open();
    const auto close = qScopeGuard([this] { xlsFisico->Close(); });
    showExcelEditor(QStringLiteral("Fisico"), xlsFisico);
}

void AnalysesManager::actHelpExecute() {
    Help::ShowContext(100);
}
