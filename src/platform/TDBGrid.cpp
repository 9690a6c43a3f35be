#include "platform/TDBGrid.h"

#include "platform/TField.h"
#include "platform/TQuery.h"
#include "platform/TQueryTableModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

// Draws every cell through the grid, so that the grid's handler decides the look.
class TDBGridDelegate : public QStyledItemDelegate {
public:
    explicit TDBGridDelegate(TDBGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        m_grid->paintCell(painter, option, index);
    }

    void drawText(QPainter* painter, QStyleOptionViewItem option, const QModelIndex& index,
                  bool focused) const {
        initStyleOption(&option, index);
        option.backgroundBrush = Qt::NoBrush;
        if (focused) {
            option.state |= QStyle::State_Selected;
        } else {
            option.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        }
        const QWidget* widget = option.widget;
        QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &option, painter, widget);
    }

private:
    TDBGrid* m_grid;
};

const QColor& TDBGrid::EvenRowColor() {
    static const QColor color(217, 234, 217);
    return color;
}

TDBGrid::TDBGrid(QWidget* parent) : QTableView(parent), m_model(new TQueryTableModel(this)) {
    setModel(m_model);
    setItemDelegate(new TDBGridDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setAlternatingRowColors(false);
    setShowGrid(true);
    setWordWrap(false);
    setTabKeyNavigation(true);
    setCornerButtonEnabled(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // Fixed row heights keep large lists cheap: nothing is measured per row.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setFixedWidth(14);
    verticalHeader()->setSectionsClickable(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(false);

    connect(m_model, &QAbstractItemModel::modelReset, this, &TDBGrid::modelWasReset);
    connect(m_model, &TQueryTableModel::ColumnsChanged, this, &TDBGrid::ApplyColumnWidths);
}

TDBGrid::~TDBGrid() = default;

void TDBGrid::SetDataSet(TQuery* dataSet) {
    if (DataSet() != nullptr) {
        disconnect(DataSet(), &TQuery::CurrentChanged, this, nullptr);
    }
    m_model->SetDataSet(dataSet);
    if (dataSet != nullptr) {
        connect(dataSet, &TQuery::CurrentChanged, this, [this] { followDataSet(); });
    }
    ApplyColumnWidths();
    followDataSet();
}

TQuery* TDBGrid::DataSet() const {
    return m_model->DataSet();
}

TField* TDBGrid::SelectedField() const {
    return m_model->FieldOfColumn(qMax(0, currentIndex().column()));
}

QColor TDBGrid::RowColor(int recNo) {
    return recNo % 2 != 0 ? QColor(Qt::white) : EvenRowColor();
}

void TDBGrid::ApplyColumnWidths() {
    // A display width counts characters as wide as a digit, as the classic grids did; the
    // average character is narrower and cuts dates and descriptions.
    const int charWidth = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    const QFontMetrics headerMetrics(horizontalHeader()->font());
    for (int column = 0; column < m_model->columnCount(); ++column) {
        const TField* field = m_model->FieldOfColumn(column);
        if (field == nullptr) {
            continue;
        }
        const int byWidth = field->DisplayWidth() * charWidth + 4;
        const int byTitle = headerMetrics.horizontalAdvance(field->DisplayLabel()) + 8;
        setColumnWidth(column, qMax(byWidth, byTitle));
    }
}

void TDBGrid::modelWasReset() {
    followDataSet();
}

// Puts the view's current row on the query's current record, keeping the column.
void TDBGrid::followDataSet() {
    const TQuery* dataSet = DataSet();
    if (dataSet == nullptr || !dataSet->Active() || dataSet->IsEmpty() ||
        m_model->columnCount() == 0) {
        return;
    }
    const int row = dataSet->RecNo() - 1;
    const int column = qMax(0, currentIndex().column());
    const QModelIndex target = m_model->index(row, qMin(column, m_model->columnCount() - 1));
    if (target == currentIndex()) {
        return;
    }
    m_syncing = true;
    setCurrentIndex(target);
    scrollTo(target);
    m_syncing = false;
}

void TDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (current.isValid() && previous.isValid() && current.column() != previous.column()) {
        emit ColumnEnter();
    }
    if (m_syncing || !current.isValid()) {
        return;
    }
    if (TQuery* dataSet = DataSet(); dataSet != nullptr && dataSet->Active()) {
        dataSet->SetRecNo(current.row() + 1);
    }
}

void TDBGrid::paintCell(QPainter* painter, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const {
    Cell cell;
    cell.painter = painter;
    cell.option = option;
    cell.index = index;
    cell.recNo = index.row() + 1;
    cell.dataCol = index.column();
    cell.field = m_model->FieldOfColumn(index.column());
    cell.focused = index == currentIndex();
    cell.active = hasFocus();
    if (m_onDraw) {
        m_onDraw(const_cast<TDBGrid&>(*this), cell);
        return;
    }
    DrawRowBackground(cell);
    DefaultDrawColumnCell(cell);
}

void TDBGrid::DrawRowBackground(const Cell& cell) const {
    if (cell.focused && cell.active) {
        return;  // the style draws the selection
    }
    cell.painter->fillRect(cell.option.rect, CellBackground(cell));
}

void TDBGrid::DefaultDrawColumnCell(const Cell& cell) const {
    static_cast<const TDBGridDelegate*>(itemDelegate())
        ->drawText(cell.painter, cell.option, cell.index, cell.focused && cell.active);
}

const QColor& TDBGrid::InactiveCurrentColor() {
    static const QColor color(200, 200, 200);
    return color;
}

QColor TDBGrid::CellBackground(const Cell& cell) {
    if (!cell.focused) {
        return RowColor(cell.recNo);
    }
    return cell.active ? cell.option.palette.color(QPalette::Active, QPalette::Highlight)
                       : InactiveCurrentColor();
}

QColor TDBGrid::CellTextColor(const Cell& cell) {
    return cell.option.palette.color(
        QPalette::Active, cell.focused && cell.active ? QPalette::HighlightedText : QPalette::Text);
}

void TDBGrid::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    viewport()->update();  // the current cell changes colour
}

void TDBGrid::focusOutEvent(QFocusEvent* event) {
    QTableView::focusOutEvent(event);
    viewport()->update();
}
