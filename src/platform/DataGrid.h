#pragma once

#include <QPointer>
#include <QStyleOptionViewItem>
#include <QTableView>

#include <functional>

class QPainter;
class Field;
class Query;
class QueryTableModel;

// The read-only data-aware grid: a table view over a Query through QueryTableModel. Columns are
// the visible fields (labels, widths in characters, display formats); the view's current row and
// the query's record number follow each other both ways. Rows are drawn alternately white (odd
// record numbers) and light green (even); the current cell in the selection colours while the
// grid has the focus, in a neutral grey otherwise.
//
// Custom drawing: SetOnDrawColumnCell replaces the drawing of every cell; the handler may call
// DrawRowBackground and DefaultDrawColumnCell to keep the standard look and add its own.
class DataGrid : public QTableView {
    Q_OBJECT

public:
    // One cell being drawn.
    struct Cell {
        QPainter* painter = nullptr;
        QStyleOptionViewItem option;  // rect, font, palette, state of the cell
        QModelIndex index;
        int recNo = 0;    // record number of the row (1-based)
        int dataCol = 0;  // column in the grid
        Field* field = nullptr;
        bool focused = false;  // the current cell
        bool active = false;   // the grid has the keyboard focus
        QRect Rect() const { return option.rect; }
    };
    using DrawHandler = std::function<void(DataGrid& grid, const Cell& cell)>;

    static const QColor& EvenRowColor();  // RGB(217, 234, 217)

    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    void SetDataSet(Query* dataSet);
    Query* DataSet() const;
    QueryTableModel* Model() const { return m_model; }

    // The field of the current column, or null.
    Field* SelectedField() const;

    void SetOnDrawColumnCell(DrawHandler handler) { m_onDraw = std::move(handler); }
    // Fills a cell that is not the focused one with its row colour.
    void DrawRowBackground(const Cell& cell) const;
    // Draws the cell's text the standard way (the focused cell in the selection colours).
    void DefaultDrawColumnCell(const Cell& cell) const;
    // The background of a row of the given record number.
    static QColor RowColor(int recNo);
    // The current cell of a grid without the focus: only the grid that has the focus shows its
    // current cell in the selection colours, so that it is clear on which grid commands act.
    static const QColor& InactiveCurrentColor();
    // Background and text colours of a cell, as the standard drawing uses them.
    static QColor CellBackground(const Cell& cell);
    static QColor CellTextColor(const Cell& cell);

    // Column widths from the fields' display widths (characters x average character width).
    void ApplyColumnWidths();

signals:
    // The current cell moved to another column (the row is followed through the query).
    void ColumnEnter();

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    friend class DataGridDelegate;
    void paintCell(QPainter* painter, const QStyleOptionViewItem& option,
                   const QModelIndex& index) const;
    void followDataSet();
    void modelWasReset();

    QueryTableModel* m_model;
    DrawHandler m_onDraw;
    bool m_syncing = false;
};
