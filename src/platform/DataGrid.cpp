#include "platform/DataGrid.h"

#include "platform/Field.h"
#include "platform/Query.h"
#include "platform/QueryTableModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

// Draws every cell through the grid, so that the grid's handler decides the look.
class DataGridDelegate : public QStyledItemDelegate {
public:
    explicit DataGridDelegate(DataGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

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
    DataGrid* m_grid;
};

const QColor& DataGrid::EvenRowColor() {
    static const QColor color(217, 234, 217);
    return color;
}

DataGrid::DataGrid(QWidget* parent) : QTableView(parent), m_model(new QueryTableModel(this)) {
    setModel(m_model);
    setItemDelegate(new DataGridDelegate(this));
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

    connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::modelWasReset);
    connect(m_model, &QueryTableModel::ColumnsChanged, this, &DataGrid::ApplyColumnWidths);
}

DataGrid::~DataGrid() = default;

void DataGrid::SetDataSet(Query* dataSet) {
    if (DataSet() != nullptr) {
        disconnect(DataSet(), &Query::CurrentChanged, this, nullptr);
    }
    m_model->SetDataSet(dataSet);
    if (dataSet != nullptr) {
        connect(dataSet, &Query::CurrentChanged, this, [this] { followDataSet(); });
    }
    ApplyColumnWidths();
    followDataSet();
}

Query* DataGrid::DataSet() const {
    return m_model->DataSet();
}

Field* DataGrid::SelectedField() const {
    return m_model->FieldOfColumn(qMax(0, currentIndex().column()));
}

QColor DataGrid::RowColor(int recNo) {
    return recNo % 2 != 0 ? QColor(Qt::white) : EvenRowColor();
}

void DataGrid::ApplyColumnWidths() {
    // A display width counts characters as wide as a digit, as the classic grids did; the
    // average character is narrower and cuts dates and descriptions.
    const int charWidth = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    const QFontMetrics headerMetrics(horizontalHeader()->font());
    for (int column = 0; column < m_model->columnCount(); ++column) {
        const Field* field = m_model->FieldOfColumn(column);
        if (field == nullptr) {
            continue;
        }
        const int byWidth = field->DisplayWidth() * charWidth + 4;
        const int byTitle = headerMetrics.horizontalAdvance(field->DisplayLabel()) + 8;
        setColumnWidth(column, qMax(byWidth, byTitle));
    }
}

void DataGrid::modelWasReset() {
    followDataSet();
}

// Puts the view's current row on the query's current record, keeping the column.
void DataGrid::followDataSet() {
    const Query* dataSet = DataSet();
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

void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (current.isValid() && previous.isValid() && current.column() != previous.column()) {
        emit ColumnEnter();
    }
    if (m_syncing || !current.isValid()) {
        return;
    }
    if (Query* dataSet = DataSet(); dataSet != nullptr && dataSet->Active()) {
        dataSet->SetRecNo(current.row() + 1);
    }
}

void DataGrid::paintCell(QPainter* painter, const QStyleOptionViewItem& option,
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
        m_onDraw(const_cast<DataGrid&>(*this), cell);
        return;
    }
    DrawRowBackground(cell);
    DefaultDrawColumnCell(cell);
}

void DataGrid::DrawRowBackground(const Cell& cell) const {
    if (cell.focused && cell.active) {
        return;  // the style draws the selection
    }
    cell.painter->fillRect(cell.option.rect, CellBackground(cell));
}

void DataGrid::DefaultDrawColumnCell(const Cell& cell) const {
    static_cast<const DataGridDelegate*>(itemDelegate())
        ->drawText(cell.painter, cell.option, cell.index, cell.focused && cell.active);
}

const QColor& DataGrid::InactiveCurrentColor() {
    static const QColor color(200, 200, 200);
    return color;
}

QColor DataGrid::CellBackground(const Cell& cell) {
    if (!cell.focused) {
        return RowColor(cell.recNo);
    }
    return cell.active ? cell.option.palette.color(QPalette::Active, QPalette::Highlight)
                       : InactiveCurrentColor();
}

QColor DataGrid::CellTextColor(const Cell& cell) {
    return cell.option.palette.color(
        QPalette::Active, cell.focused && cell.active ? QPalette::HighlightedText : QPalette::Text);
}

void DataGrid::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    viewport()->update();  // the current cell changes colour
}

void DataGrid::focusOutEvent(QFocusEvent* event) {
    QTableView::focusOutEvent(event);
    viewport()->update();
}
