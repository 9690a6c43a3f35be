/*
 * Shows the state of the whole fleet: tiles that count and filter the equipment, a search by
 * prefix, and a grid whose first columns stay in view. LoadList fills the one FleetModel that Grid
 * and the Frozen overlay share; tiles, status line, export and print all read from that model. A
 * change of rows or filter resets it, which drops the selection, so LoadList and TileClicked
 * refresh the tiles and the status and then select a row again.
 */
#include "browse/FleetWindow.h"

#include "app/AppServices.h"
#include "browse/AnalysesManager.h"
#include "browse/FleetModel.h"
#include "browse/FleetTrendDelegate.h"
#include "export/ExcelExport.h"
#include "export/ExcelExportDialog.h"
#include "platform/ActionButton.h"
#include "platform/Clock.h"
#include "platform/Help.h"
#include "platform/ReportPreview.h"
#include "reports/FleetReport.h"
#include "results/CollectionPolicy.h"
#include "results/Criticality.h"
#include "results/FleetColumns.h"
#include "results/FleetFile.h"
#include "results/FleetList.h"
#include "results/FleetTile.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// The order matters. The buttons need the actions, and the frozen columns need the grid with its
// model. LoadList writes to the tiles, the status label and the column widths, and its model reset
// hides the overlay's other columns, so it follows all the building. fitToColumns adds up the
// widths LoadList has set.
FleetWindow::FleetWindow(QWidget* parent) : BaseWindow(parent), m_model(new FleetModel(this)) {
    setObjectName(QStringLiteral("Frota"));
    setWindowTitle(QStringLiteral("Situação da Frota"));
    setModal(false);
    createActions();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildTiles());
    layout->addWidget(buildSearch());
    buildGrid();
    layout->addWidget(Grid, 1);
    buildFrozenColumns();
    layout->addWidget(buildButtons());
    LoadList(Clock::Today());
    fitToColumns();
}

// Wide enough for every column when the screen allows it.
void FleetWindow::fitToColumns() {
    int columns = 0;
    for (int column = 0; column < FleetColumns::Count; ++column) {
        columns += Grid->columnWidth(column);
    }
    // Room for the vertical scroll bar is included, so that it does not take width from the
    // columns.
    const int wanted = columns + Grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 40;
    const QScreen* target = screen();
    // Without a screen to ask, a size of 1280 by 800 is assumed.
    const QRect available =
        target != nullptr ? target->availableGeometry() : QRect(0, 0, 1280, 800);
    resize(std::clamp(wanted, 900, available.width() - 40), std::min(680, available.height() - 60));
}

void FleetWindow::createActions() {
    actCancel->setText(QStringLiteral("Fechar"));
    actAnalyses = NewAction(QStringLiteral("actAnalyses"), QStringLiteral("Análises..."), 94,
                            QKeySequence(), [this] { actAnalysesExecute(); });
    actExcel = NewAction(QStringLiteral("actExcel"), QStringLiteral("MS-Excel"), 221,
                         QKeySequence(), [this] { actExcelExecute(); });
    actRefresh = NewAction(QStringLiteral("actRefresh"), QStringLiteral("Atualizar"), 46,
                           QKeySequence(Qt::Key_F5), [this] { Refresh(); });
    actRefresh->setToolTip(
        QStringLiteral("Lê a frota de novo (F5): o que chegou desde que a "
                       "janela abriu aparece, no mesmo equipamento"));
    actPrint = NewAction(QStringLiteral("actPrint"), QStringLiteral("Imprimir..."), 18,
                         QKeySequence(Qt::CTRL | Qt::Key_P), [this] { actPrintExecute(); });
    actHelp =
        NewAction(QStringLiteral("actHelp"), QStringLiteral("Ajuda..."), 21,
                  QKeySequence(Qt::Key_F1), [] { Help::ShowSection(QStringLiteral("frota")); });
}

QWidget* FleetWindow::buildTiles() {
    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    // Tiles gets its buttons in the order of FleetTile::All(), and refreshTiles relies on the same
    // position meaning the same tile in both.
    for (qsizetype tile = 0; tile < FleetTile::All().size(); ++tile) {
        auto* button = new QToolButton(panel);
        button->setObjectName(QStringLiteral("tile%1").arg(tile));
        button->setCheckable(true);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setMinimumHeight(54);
        const QColor stripe = FleetTile::All().at(tile).Stripe;
        // The single argument fills both places of %1, so the stripe keeps its colour when the
        // tile is checked and the other borders change.
        button->setStyleSheet(
            QStringLiteral("QToolButton { border: 1px solid #b4b4b4; border-left: 8px solid %1; "
                           "background: #edf2fa; font-size: 11pt; padding: 4px; text-align: left; }"
                           "QToolButton:checked { background: #c8d7f0; border-color: #5078b4; "
                           "border-left: 8px solid %1; }")
                .arg(stripe.name()));
        const int filter = FleetTile::All().at(tile).Filter;
        // The filter is captured by value, as the loop's variable is gone by the time of a click.
        connect(button, &QToolButton::clicked, this, [this, filter] { TileClicked(filter); });
        row->addWidget(button);
        Tiles << button;
    }
    return panel;
}

QWidget* FleetWindow::buildSearch() {
    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QStringLiteral("Procurar por série ou série do cliente:"), panel);
    edSearch = new QLineEdit(panel);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    edSearch->setMaximumWidth(260);
    label->setBuddy(edSearch);
    connect(edSearch, &QLineEdit::textChanged, this, &FleetWindow::searchChanged);
    lblStatus = new QLabel(panel);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    row->addWidget(label);
    row->addWidget(edSearch);
    row->addStretch(1);
    row->addWidget(lblStatus);
    return panel;
}

void FleetWindow::buildGrid() {
    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    // Setting the model also creates the selection model that buildFrozenColumns shares. Setting a
    // model again later would replace it and part the two views.
    Grid->setModel(m_model);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setAlternatingRowColors(true);
    Grid->setWordWrap(false);
    Grid->verticalHeader()->setVisible(false);
    // A fixed height taken from the font; the frozen columns copy it so that their rows line up
    // with these.
    Grid->verticalHeader()->setDefaultSectionSize(Grid->fontMetrics().height() + 8);
    Grid->horizontalHeader()->setHighlightSections(false);
    // The view does not take ownership of a column's delegate, so the grid is made its parent.
    Grid->setItemDelegateForColumn(FleetColumns::Trend, new FleetTrendDelegate(Grid));
    connect(Grid, &QTableView::doubleClicked, this, [this] { actAnalyses->trigger(); });
}

QWidget* FleetWindow::buildButtons() {
    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    for (QAction* action : {actAnalyses, actRefresh, actExcel, actPrint}) {
        row->addWidget(new ActionButton(action, panel));
    }
    row->addStretch(1);
    row->addWidget(new ActionButton(actHelp, panel));
    row->addWidget(new ActionButton(actCancel, panel));
    return panel;
}

// Reads the current client's fleet as of the given day and keeps the client's name, the day and
// the tag's caption for the status line, the export and the report. The active filter stays.
// Widths are measured after SetRows, since they depend on the new contents, and the first shown
// row ends up selected.
void FleetWindow::LoadList(const QDate& day) {
    m_day = day;
    const int client = services->Info.Code();
    m_client = services->Info.Name();
    m_tagCaption = FleetList::TagCaption(client);
    m_model->SetRows(FleetList::Load(client, day, CollectionPolicy::Load()), m_tagCaption);
    // A limit of 28 letters M, so that one long text cannot push the other columns out of view.
    const int widest = fontMetrics().horizontalAdvance(QLatin1Char('M')) * 28;
    for (int column = 0; column < FleetColumns::KeyGas; ++column) {
        Grid->resizeColumnToContents(column);
        Grid->setColumnWidth(column, std::min(Grid->columnWidth(column), widest));
    }
    // The key gases' cells are numbers of a known form: measuring each one would only cost time.
    const int gasWidth = fontMetrics().horizontalAdvance(QStringLiteral("1049,9 (+1049,9)"));
    for (int column = FleetColumns::KeyGas; column < FleetColumns::Count; ++column) {
        Grid->setColumnWidth(column, gasWidth);
    }
    // Comes after the loops, so the trend has this width whatever they gave it.
    Grid->setColumnWidth(FleetColumns::Trend, 90);
    refreshTiles();
    showStatus();
    selectRow(0);
}

// The serial is read before loading, because the reset clears the current row and the equipment
// may come back at another position. If it is gone or the filter now hides it, the first row that
// LoadList selected stays.
void FleetWindow::Refresh() {
    const QString serial = currentSerial();
    LoadList(Clock::Today());
    const int row = m_model->RowOfSerial(serial);
    if (row >= 0) {
        selectRow(row);
    }
}

void FleetWindow::selectRow(int row) {
    // Covers the empty list, where the callers' selectRow(0) has no row to select. A negative row
    // is not tested here: callers with a search result check it first.
    if (row < m_model->rowCount()) {
        Grid->selectRow(row);
        // Column Frozen is the first one that the overlay does not show.
        Grid->scrollTo(m_model->index(row, FleetColumns::Frozen));
    }
}

// The serial and tag stay in view over the left of the grid while the other columns scroll.
void FleetWindow::buildFrozenColumns() {
    // A second view laid over the grid as its child. It shares the model and the selection, so a
    // row chosen in either is marked in both.
    Frozen = new QTableView(Grid);
    Frozen->setObjectName(QStringLiteral("GridFixo"));
    Frozen->setModel(m_model);
    Frozen->setSelectionModel(Grid->selectionModel());
    Frozen->setSelectionBehavior(QAbstractItemView::SelectRows);
    Frozen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The keyboard stays with the grid, even after a click on a frozen cell.
    Frozen->setFocusPolicy(Qt::NoFocus);
    Frozen->setAlternatingRowColors(true);
    Frozen->setWordWrap(false);
    Frozen->verticalHeader()->setVisible(false);
    Frozen->verticalHeader()->setDefaultSectionSize(Grid->verticalHeader()->defaultSectionSize());
    Frozen->horizontalHeader()->setHighlightSections(false);
    Frozen->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A scroll bar counts rows or pixels depending on this mode. The two bars copy each other's
    // values, so both views must count alike.
    Frozen->setVerticalScrollMode(Grid->verticalScrollMode());
    Frozen->setStyleSheet(QStringLiteral("QTableView { border: none; }"));
    // Puts the overlay above the grid's viewport; otherwise the scrolling cells would cover it.
    Grid->viewport()->stackUnder(Frozen);
    // The two connections do not call each other forever: setValue emits valueChanged only when
    // the value really changes.
    connect(Frozen->verticalScrollBar(), &QAbstractSlider::valueChanged, Grid->verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(Grid->verticalScrollBar(), &QAbstractSlider::valueChanged, Frozen->verticalScrollBar(),
            &QAbstractSlider::setValue);
    // Connected before the constructor calls LoadList, so the widths set there already reach the
    // overlay.
    connect(Grid->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int size) {
                if (column < FleetColumns::Frozen) {
                    Frozen->setColumnWidth(column, size);
                    placeFrozenColumns();
                }
            });
    connect(Frozen, &QTableView::doubleClicked, this, [this] { actAnalyses->trigger(); });
    // The only place where the overlay's columns are hidden: the first LoadList does it through
    // its reset, and each later reset repeats it.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        for (int column = 0; column < FleetColumns::Count; ++column) {
            Frozen->setColumnHidden(column, column >= FleetColumns::Frozen);
        }
    });
    // The viewport is watched, not the grid, because placeFrozenColumns measures the viewport.
    Grid->viewport()->installEventFilter(this);
}

// Covers the header and the rows but not the horizontal scroll bar. With a frame of 1, a header of
// 24 and a viewport 400 high, the viewport starts at y = 25, so the overlay starts at 1 and is 25
// + 400 - 1 = 424 high, ending at 425 with the viewport.
void FleetWindow::placeFrozenColumns() {
    int width = 0;
    for (int column = 0; column < FleetColumns::Frozen; ++column) {
        width += Grid->columnWidth(column);
    }
    // The viewport's own size: the grid's is not laid out yet when the grid is resized.
    Frozen->setGeometry(Grid->frameWidth(), Grid->frameWidth(), width,
                        Grid->viewport()->y() + Grid->viewport()->height() - Grid->frameWidth());
}

bool FleetWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Grid->viewport() && event->type() == QEvent::Resize) {
        placeFrozenColumns();
    }
    // The event is passed on, so the viewport still handles its own resize.
    return BaseWindow::eventFilter(watched, event);
}

void FleetWindow::FormShow() {
    BaseWindow::FormShow();
    // The list gets the focus rather than the search box, so the arrow keys move through it at
    // once.
    Grid->setFocus(Qt::OtherFocusReason);
}

void FleetWindow::refreshTiles() {
    for (qsizetype tile = 0; tile < FleetTile::All().size(); ++tile) {
        const int filter = FleetTile::All().at(tile).Filter;
        Tiles[tile]->setText(
            QStringLiteral("%1\n%2").arg(FleetTile::Caption(filter)).arg(m_model->CountOf(filter)));
        Tiles[tile]->setToolTip(
            QStringLiteral("Mostrar só estes equipamentos (clique de novo para ver todos)"));
        // A click has already toggled the button by itself. Setting every tile from the model's
        // filter releases the one that was active before.
        Tiles[tile]->setChecked(m_model->Filter() == filter);
    }
}

void FleetWindow::showStatus() {
    lblStatus->setText(QStringLiteral("%1 de %2 equipamento(s) — situação em %3")
                           .arg(m_model->rowCount())
                           .arg(m_model->AllRowsList().size())
                           .arg(FleetColumns::DateText(m_day)));
}

// A click on the active tile goes back to every row; a click on another replaces the filter. The
// selection moves to the first shown row and, unlike in Refresh, does not follow the equipment.
void FleetWindow::TileClicked(int filter) {
    m_model->SetFilter(m_model->Filter() == filter ? FleetModel::AllRows : filter);
    refreshTiles();
    showStatus();
    selectRow(0);
}

// Runs at each change of the text and looks only among the shown rows, so an equipment hidden by
// the active tile is not found. Without a match the selection stays where it was.
void FleetWindow::searchChanged(const QString& text) {
    const QString wanted = text.trimmed();
    const int row = m_model->FindPrefix(wanted);
    if (row >= 0) {
        selectRow(row);
    }
    // Written first in every case, so that an earlier "not found" message goes away once the text
    // matches or is emptied.
    showStatus();
    if (row < 0 && !wanted.isEmpty()) {
        lblStatus->setText(QStringLiteral("Nenhum registro encontrado com \"%1\" em Série ou %2.")
                               .arg(wanted, m_tagCaption));
    }
}

QString FleetWindow::currentSerial() const {
    const QModelIndex current = Grid->currentIndex();
    // The grid shows the model directly, with no sorting proxy between them, so its row number is
    // the one RowAt expects.
    return current.isValid() ? m_model->RowAt(current.row()).Serial : QString();
}

void FleetWindow::actAnalysesExecute() {
    const QString serial = currentSerial();
    // Without a current row there is no equipment to open.
    if (serial.isEmpty()) {
        return;
    }
    auto* manager = new AnalysesManager;
    manager->ShowSerial(serial);
    manager->ShowModal();
}

// Writes the shown rows only, so an active tile limits the file as it limits the list.
void FleetWindow::actExcelExecute() {
    const QString fileName = ExcelExport::NewFileName(
        ExcelExport::CreateExportFolder(), QStringLiteral("Situação da Frota"), Clock::Now());
    FleetFile::WriteXlsx(m_model->ShownRows(), fileName,
                         {services->Info.Code(), m_client, m_day, m_tagCaption});
    ExcelExportDialog::TellWritten(fileName, ExcelExport::OpenWithDesktop(fileName));
}

void FleetWindow::actPrintExecute() {
    ReportPreview::Show(PrintedSummary(), this);
}

// Builds the report without showing it; actPrintExecute hands the result to the preview.
ReportDocument FleetWindow::PrintedSummary() const {
    FleetReport report(m_model->ShownRows(), m_client, m_day, m_tagCaption, printedFilter());
    return report.Prepare();
}

// An empty filter stands for the whole fleet. With an active tile the report also gets the counts
// and total of all rows, since the rows it is given are just the tile's.
FleetReport::Filter FleetWindow::printedFilter() const {
    if (m_model->Filter() == FleetModel::AllRows) {
        return {};
    }
    return {FleetTile::Caption(m_model->Filter()), FleetCounts::Of(m_model->AllRowsList()),
            static_cast<int>(m_model->AllRowsList().size())};
}
