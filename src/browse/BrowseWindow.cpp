/*
 * Shows a query's rows in a grid and lets the user order them, search them and follow the current
 * position. The constructor builds the parts, but no data is read until FormShow hands IBrwSrc to
 * SetBrowseSource, which opens it, rebuilds the order menu and hooks the record counter. The
 * browsed query and the search field are the shared state: OrderExecute changes the field, while
 * the key filter and actFindExecute read it to decide what may be typed and how it is looked up.
 * Action handlers are reached through lambdas that call virtual methods, so a derived window's
 * overrides run without being connected again.
 */
#include "browse/BrowseWindow.h"

#include "app/ErrorGuard.h"
#include "app/ProgramConnections.h"
#include "platform/ActionButton.h"
#include "platform/AppError.h"
#include "platform/DataGrid.h"
#include "platform/Field.h"
#include "platform/Fonts.h"
#include "platform/MaskEdit.h"
#include "platform/MessageBoxes.h"
#include "platform/Query.h"
#include "platform/QueryTableModel.h"
#include "platform/StatusBar.h"

#include <QAction>
#include <QActionGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// All order actions share one radio group, as the designer's group index 876 did.
constexpr int kOrderGroupIndex = 876;
// In pixels; setOrderCaption subtracts a margin from it to know how much text fits.
constexpr int kOrderButtonWidth = 96;
// How long the status bar says that a search found nothing, in milliseconds.
constexpr int kNothingFoundShownFor = 8000;

// Only these two types are offered because actFindExecute has a key form for just these: text as
// typed, and integers after conversion.
bool isOrderField(const Field* field) {
    return field->Visible() &&
           (field->DataType() == FieldType::String || field->DataType() == FieldType::Integer);
}
}  // namespace

// The order of construction matters. The menus and actions exist before buildToolBar and
// buildSearchPanel, which place them, and IBrwSrc exists before buildGrid binds the grid to it.
BrowseWindow::BrowseWindow(QWidget* parent) : BaseWindow(parent) {
    setObjectName(QStringLiteral("IDefBrowse"));
    setWindowTitle(QStringLiteral("Navegador de registros"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);

    IBrwSrc = new Query(connections != nullptr ? connections->fbConn : nullptr, this);
    IBrwSrc->setObjectName(QStringLiteral("IBrwSrc"));
    IBrwSrc->SetParamCheck(false);
    // Ends in the virtual RefreshActionStates, so a refresh that empties or fills the list also
    // updates the actions a derived window adds.
    IBrwSrc->AfterRefresh = [this](Query&) { IBrwSrcAfterRefresh(); };

    alRunTime = new QObject(this);
    alRunTime->setObjectName(QStringLiteral("alRunTime"));
    pmRel = new QMenu(this);
    pmRel->setObjectName(QStringLiteral("pmRel"));
    pmOrder = new QMenu(this);
    pmOrder->setObjectName(QStringLiteral("pmOrder"));

    // Created without a handler and disabled: a derived window attaches the handler, and
    // RefreshActionStates enables the action once there are records.
    actView = NewAction(QStringLiteral("actView"), QStringLiteral("Detalhes"), 56,
                        QKeySequence(Qt::CTRL | Qt::Key_L), nullptr);
    actView->setToolTip(QStringLiteral("Visualiza informações detalhadas do registro posicionado"));
    actView->setEnabled(false);
    actRefresh = NewAction(QStringLiteral("actRefresh"), QStringLiteral("Atualizar"), 46,
                           QKeySequence(Qt::Key_F8), [this] { actRefreshExecute(); });
    actRefresh->setToolTip(QStringLiteral("Atualiza lista de registros"));
    actLoc = NewAction(QStringLiteral("actLoc"), QStringLiteral("Localizar"), 29,
                       QKeySequence(Qt::CTRL | Qt::Key_F), [this] { actLocExecute(); });
    actLoc->setToolTip(QStringLiteral("Exibe/Oculta painel de localização de registros"));
    actLoc->setCheckable(true);
    actFind = NewAction(QStringLiteral("actFind"), QStringLiteral("Pesquisar"), 29, QKeySequence(),
                        [this] { actFindExecute(); });
    // Starts disabled because the search box is empty; edSearchChange keeps the two in step from
    // then on.
    actFind->setEnabled(false);

    buildToolBar();
    buildSearchPanel();
    buildGrid();

    StatusBar1 = new StatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    // Panels are addressed by position: ShowRecordPosition writes the record number to panel 1 and
    // the count to panel 3, so a panel inserted before them would shift both.
    StatusBar1->AddPanel(50, Qt::AlignCenter, false, QStringLiteral("Registro"));
    StatusBar1->AddPanel(60, Qt::AlignCenter, true);
    StatusBar1->AddPanel(30, Qt::AlignCenter, false, QStringLiteral("de"));
    StatusBar1->AddPanel(60, Qt::AlignCenter, true);
    StatusBar1->AddPanel(50, Qt::AlignLeft, true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(Panel1);
    layout->addWidget(Panel2, 1);
    layout->addWidget(StatusBar1);
    resize(820, 520);
}

BrowseWindow::~BrowseWindow() {
    // The browsed query may belong to another object; leave no handler pointing here.
    if (m_browseSource && m_browseSource->parent() != this) {
        // A query owned by this window dies with it and needs no clearing. The RowsReset
        // connection needs none either, since Qt drops it together with its receiver.
        m_browseSource->AfterScroll = nullptr;
    }
}

void BrowseWindow::buildToolBar() {
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar1->setIconSize(QSize(24, 24));
    ToolBar1->setMovable(false);
    ToolBar1->addAction(actView);
    ToolBar1->addAction(actLoc);
    ToolBar1->addAction(actRefresh);
    ToolBar1->addSeparator();
    tbOrder = new QToolButton(ToolBar1);
    tbOrder->setObjectName(QStringLiteral("tbOrder"));
    tbOrder->setText(QStringLiteral("Ordem"));
    tbOrder->setIcon(ImageIcon(61));
    tbOrder->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tbOrder->setPopupMode(QToolButton::InstantPopup);
    tbOrder->setMenu(pmOrder);
    ToolBar1->addWidget(tbOrder);
    // This has to run before the fixed width is set below; afterwards it would lower the order
    // button's minimum width from 96 back to 52.
    for (QAction* action : ToolBar1->actions()) {
        if (QWidget* button = ToolBar1->widgetForAction(action)) {
            button->setMinimumSize(52, 44);
        }
    }
    // A fixed width: the buttons after it stay in place whatever the order's caption.
    tbOrder->setFixedWidth(kOrderButtonWidth);
}

void BrowseWindow::setOrderCaption(const QString& caption) {
    // Leaves 96 - 8 = 88 pixels for the text. A longer caption is cut with an ellipsis on the
    // button, and the tool tip carries it whole.
    const int room = kOrderButtonWidth - 8;
    tbOrder->setText(tbOrder->fontMetrics().elidedText(caption, Qt::ElideRight, room));
    tbOrder->setToolTip(caption);
}

void BrowseWindow::buildSearchPanel() {
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    GroupBox1 = new QGroupBox(QStringLiteral(" Pesquisar "), Panel1);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Label2 = new QLabel(QStringLiteral("Valor procurado"), GroupBox1);
    Label2->setObjectName(QStringLiteral("Label2"));
    edSearch = new MaskEdit(GroupBox1);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    Label2->setBuddy(edSearch);
    BitBtn1 = new ActionButton(actFind, GroupBox1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));

    // Panel1Resize: the button keeps 5 pixels from the right edge, the edit stretches to it.
    auto* row = new QHBoxLayout(GroupBox1);
    row->setContentsMargins(8, 4, 5, 6);
    row->addWidget(Label2);
    row->addWidget(edSearch, 1);
    row->addSpacing(5);
    row->addWidget(BitBtn1);
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(4, 2, 4, 2);
    panelLayout->addWidget(GroupBox1);
    // Hidden to match the unchecked actLoc; actLocExecute then derives the panel's visibility from
    // that check.
    Panel1->setVisible(false);

    // The filter sees each key before the edit does, which lets edSearchKeyPress reject a
    // character or take Enter for the search.
    edSearch->installEventFilter(this);
    connect(edSearch, &QLineEdit::textChanged, this,
            [this] { ErrorGuard::Run([this] { edSearchChange(); }); });
}

void BrowseWindow::buildGrid() {
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    PageControl1 = new QTabWidget(Panel2);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    PageControl1->addTab(TabSheet1, QString());
    DBGrid1 = new DataGrid(TabSheet1);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setProperty("Tag", 1);
    DBGrid1->setFrameShape(QFrame::NoFrame);
    QFont titleFont = DBGrid1->horizontalHeader()->font();
    Fonts::SetFamily(titleFont, QStringLiteral("Segoe UI"));
    titleFont.setPixelSize(11);
    DBGrid1->horizontalHeader()->setFont(titleFont);
    DBGrid1->SetDataSet(IBrwSrc);

    auto* sheetLayout = new QVBoxLayout(TabSheet1);
    sheetLayout->setContentsMargins(0, 0, 0, 0);
    sheetLayout->addWidget(DBGrid1);
    auto* panelLayout = new QVBoxLayout(Panel2);
    panelLayout->setContentsMargins(2, 2, 2, 2);
    panelLayout->addWidget(PageControl1);

    // Watches the tab bar and not the tab widget, because the tab bar is the child that receives
    // the mouse presses on the tabs.
    PageControl1->tabBar()->installEventFilter(this);
}

// The source is set before the width is fitted, since fitToColumns measures the grid's columns and
// the query is opened by SetBrowseSource. The flag limits fitting to the first showing, so a size
// the user chose later is kept.
void BrowseWindow::FormShow() {
    BaseWindow::FormShow();
    SetBrowseSource(IBrwSrc);
    if (!m_fitted) {
        m_fitted = true;
        fitToColumns();
    }
}

void BrowseWindow::fitToColumns() {
    // A maximized or full-screen window already has its size from the screen and is left alone.
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        return;
    }
    int columns = 0;
    for (int column = 0; column < DBGrid1->Model()->columnCount(); ++column) {
        columns += DBGrid1->columnWidth(column);
    }
    // Beside the columns: indicator, frames and margins of the page and the window, and room for
    // a vertical scroll bar.
    const int needed = columns + (width() - DBGrid1->viewport()->width()) +
                       DBGrid1->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;
    // The window may take the screen's available width less 40 pixels. With columns adding up to
    // 900, a window of 820, a viewport of 780 and a scroll bar of 17, needed is 900 + 40 + 17 + 4
    // = 961; on a 1920 pixel screen that is below 1880, so the window becomes 961 wide.
    const QScreen* target = screen();
    const int available = target != nullptr ? target->availableGeometry().width() - 40 : needed;
    const int wanted = qMin(needed, available);
    // The window is only widened, never narrowed: a wanted width of 760 leaves one of 820 as it
    // is. Centring follows the resize because the wider window would otherwise extend to one side.
    if (wanted > width()) {
        resize(wanted, height());
        centreOnScreen();
    }
}

void BrowseWindow::SetBrowseSource(Query* query) {
    if (query == m_browseSource) {
        return;
    }
    // Drops the link to the former query, so that its re-sorts no longer update this window's
    // counter.
    disconnect(m_resetConnection);
    m_browseSource = query;
    // The field belongs to the former query, so it must not outlive the switch.
    m_searchField = nullptr;
    if (query == nullptr) {
        ShowRecordPosition(nullptr);
        return;
    }
    // A query without SQL stays closed; the counter then remains blank and RefreshActionStates
    // changes nothing.
    if (!query->SQL().isEmpty() && !query->Active()) {
        query->Open();
    }
    if (!query->SortedFields().isEmpty()) {
        m_searchField = query->FindField(query->SortedFields());
    }
    BuildOrderMenu();
    // AfterScroll holds a single handler, so this replaces the one the query had. The destructor
    // clears it again for a query that the window does not own.
    query->AfterScroll = [this](Query& scrolled) { ShowRecordPosition(&scrolled); };
    // A re-sort or refresh changes the record number without a scroll.
    m_resetConnection =
        connect(query, &Query::RowsReset, this, [this] { ShowRecordPosition(m_browseSource); });
    ShowRecordPosition(query);
    RefreshActionStates();
}

void BrowseWindow::BuildOrderMenu() {
    pmOrder->clear();
    // The order actions belong to alRunTime and not to the menu, so clearing the menu does not
    // delete them. OrderActions returns a separate list, which stays valid while each deletion
    // changes the children of alRunTime.
    const QList<QAction*> previous = OrderActions();
    for (auto it = previous.crbegin(); it != previous.crend(); ++it) {
        delete *it;
    }
    delete m_orderGroup;
    m_orderGroup = new QActionGroup(alRunTime);
    m_orderGroup->setObjectName(QStringLiteral("grpOrder%1").arg(kOrderGroupIndex));
    m_orderGroup->setExclusive(true);

    Query* source = m_browseSource;
    if (source == nullptr) {
        RefreshActionStates();
        return;
    }
    // Only a query without an order gets one here; a sort set beforehand by a derived window is
    // kept, and so is its current row.
    if (source->SortedFields().isEmpty() && source->FieldCount() > 0) {
        source->SetSortedFields(source->Fields().first()->FieldName());
        // The first order of a list: start at its first row, not wherever the fetched first
        // row was sorted to.
        source->First();
    }
    bool first = true;
    for (Field* field : source->Fields()) {
        if (!isOrderField(field)) {
            continue;
        }
        auto* action = new QAction(field->DisplayLabel(), alRunTime);
        action->setObjectName(QStringLiteral("actOrder_%1").arg(field->FieldName()));
        action->setCheckable(true);
        // Keeps the field's own index, not its place in the menu. If fields 0, 1 and 2 are text,
        // date and integer, the two entries carry 0 and 2, which is what OrderExecute looks up.
        action->setData(field->Index());
        m_orderGroup->addAction(action);
        connect(action, &QAction::triggered, this,
                [this, action] { ErrorGuard::Run([this, action] { OrderExecute(action); }); });
        // Checking an action does not emit triggered, so this marks the first entry without
        // running OrderExecute and without sorting.
        if (first) {
            action->setChecked(true);
            setOrderCaption(action->text());
            m_searchField = field;
            first = false;
        }
        pmOrder->addAction(action);
    }
    RefreshActionStates();
}

QList<QAction*> BrowseWindow::OrderActions() const {
    QList<QAction*> actions;
    for (QObject* child : alRunTime->children()) {
        // The order group is also a child of alRunTime; the cast leaves it out.
        if (auto* action = qobject_cast<QAction*>(child)) {
            actions << action;
        }
    }
    return actions;
}

// Runs on a click, but can also be called directly, hence the explicit check mark; the exclusive
// group unchecks the entry that was active.
void BrowseWindow::OrderExecute(QAction* action) {
    if (action == nullptr || !m_browseSource) {
        return;
    }
    action->setChecked(true);
    // An index beyond the field list gives a null pointer here instead of an invalid access, and
    // the order stays as it was.
    Field* field = m_browseSource->Fields().value(action->data().toInt(), nullptr);
    if (field == nullptr) {
        return;
    }
    m_searchField = field;
    m_browseSource->SetSortedFields(field->FieldName());
    setOrderCaption(field->DisplayLabel());
    edSearch->SetEditMask(field->EditMask());
}

void BrowseWindow::ShowRecordPosition(Query* dataset) {
    // Both panels are blanked first, so a null or closed dataset leaves them empty instead of
    // showing the numbers of the previous one.
    StatusBar1->SetPanelText(1, QString());
    StatusBar1->SetPanelText(3, QString());
    if (dataset != nullptr && dataset->Active()) {
        StatusBar1->SetPanelText(1, QString::number(dataset->RecNo()));
        StatusBar1->SetPanelText(3, QString::number(dataset->RecordCount()));
    }
}

void BrowseWindow::RefreshActionStates() {
    // Without an open dataset the actions keep the state they had.
    if (!m_browseSource || !m_browseSource->Active()) {
        return;
    }
    actView->setEnabled(m_browseSource->RecordCount() > 0);
    actRefresh->setEnabled(true);
    actLoc->setEnabled(true);
}

void BrowseWindow::IBrwSrcAfterRefresh() {
    RefreshActionStates();
}

void BrowseWindow::actRefreshExecute() {
    if (m_browseSource && m_browseSource->Active()) {
        m_browseSource->Refresh();
    }
}

void BrowseWindow::actLocExecute() {
    // The action is checkable: triggering it has already toggled its checked state.
    Panel1->setVisible(actLoc->isChecked());
    // isVisible is also false while the window itself is hidden, so focus moves only to a box that
    // is on screen.
    if (Panel1->isVisible()) {
        edSearch->setFocus(Qt::OtherFocusReason);
    }
}

QString BrowseWindow::SearchText() const {
    return edSearch->Text();
}

void BrowseWindow::edSearchChange() {
    // Tests the text as the mask keeps it, so what counts as empty is decided by the mask and not
    // by what the box displays.
    actFind->setEnabled(!SearchText().isEmpty());
}

bool BrowseWindow::edSearchKeyPress(QKeyEvent* event) {
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (m_searchField != nullptr && m_searchField->DataType() == FieldType::Integer) {
        const QString text = event->text();
        // Control keys pass this test: Backspace, Enter and Ctrl+C produce control characters,
        // which are not printable. A letter, a space or a minus sign is printable and is refused
        // when the search field is an integer.
        const bool character = text.size() == 1 && text.at(0).isPrint();
        if (character && !text.at(0).isDigit()) {
            MessageBoxes::Show({ErrorGuard::ApplicationTitle(),
                                QStringLiteral("Somente números são aceitos em campos numéricos!"),
                                BoxIcon::None, BoxButtons::Ok});
            return true;
        }
    }
    // With the box empty actFind is disabled, and Enter then goes on to the edit like any other
    // key.
    if (enter && event->modifiers() == Qt::NoModifier && actFind->isEnabled()) {
        actFind->trigger();
        return true;
    }
    return false;
}

void BrowseWindow::actFindExecute() {
    if (!m_browseSource || !m_browseSource->Active() || m_searchField == nullptr) {
        return;
    }
    QString key = SearchText();
    // Pasted text does not go through the key check, so the number is verified here. "007" becomes
    // the key "7", while "12a" or "3000000000", which exceeds an int, raises the error.
    if (m_searchField->DataType() == FieldType::Integer) {
        bool ok = false;
        const int number = key.trimmed().toInt(&ok);
        if (!ok) {
            throw AppError(QStringLiteral("'%1' não é um valor inteiro válido").arg(key));
        }
        key = QString::number(number);
    }
    if (m_browseSource->Locate(m_searchField->FieldName(), key, true, false)) {
        // Removes a message left by an earlier failed search, which could otherwise stay for up to
        // 8 seconds beside a successful one.
        StatusBar1->clearMessage();
        return;
    }
    StatusBar1->showMessage(QStringLiteral("Nenhum registro encontrado com \"%1\" em %2.")
                                .arg(SearchText(), m_searchField->DisplayLabel()),
                            kNothingFoundShownFor);
}

void BrowseWindow::PageControl1MouseDown() {
    // Page 0 holds the main grid; focus on pages added by a derived window is not touched here.
    if (PageControl1->currentIndex() == 0) {
        DBGrid1->setFocus(Qt::MouseFocusReason);
    }
}

bool BrowseWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edSearch && event->type() == QEvent::KeyPress) {
        // Stays false unless the handler takes the key, and false lets the edit process it
        // normally.
        bool consumed = false;
        ErrorGuard::Run([&] { consumed = edSearchKeyPress(static_cast<QKeyEvent*>(event)); });
        return consumed;
    }
    if (watched == PageControl1->tabBar() && event->type() == QEvent::MouseButtonPress) {
        // After the tab bar has switched pages.
        QMetaObject::invokeMethod(
            this, [this] { ErrorGuard::Run([this] { PageControl1MouseDown(); }); },
            Qt::QueuedConnection);
    }
    return BaseWindow::eventFilter(watched, event);
}
