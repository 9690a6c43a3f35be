#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include <vector>

// The rows a query fetched, kept compact: one 16-byte cell per value in one block for all rows,
// texts kept once in a pool (a client's 40,000 results repeat the same serials, names and labels
// over and over). Values come back exactly as they were stored, of the same type.
class RowStore {
public:
    // Drops every row; the rows appended from now on have `columns` values.
    void Reset(int columns);
    int Count() const { return m_columns == 0 ? 0 : static_cast<int>(m_cells.size() / m_columns); }
    bool Empty() const { return m_cells.empty(); }
    int Columns() const { return m_columns; }

    // A new row of null values; returns its index.
    int AppendRow();
    // The value, or an invalid variant outside the rows and columns.
    QVariant Value(int row, int column) const;
    void SetValue(int row, int column, const QVariant& value);
    // The rows are complete: texts set from now on (long texts, read on demand) are kept as
    // they come, without looking for an equal one.
    void FinishAppending();

    // Whether the long texts of the row were read.
    bool LongTextsRead(int row) const { return m_longTextsRead[row]; }
    void SetLongTextsRead(int row) { m_longTextsRead[row] = true; }

private:
    enum class Kind : quint8 { Null, Int, LongLong, Double, Date, Text, NullText, Other };
    struct Cell {
        union {
            double number;
            qint64 whole;
        };
        Kind kind;
    };

    static Cell nullCell();
    qint64 textIndex(const QString& text);

    int m_columns = 0;
    std::vector<Cell> m_cells;
    std::vector<bool> m_longTextsRead;
    std::vector<QString> m_texts;
    QHash<QString, qint64> m_textIndex;  // text -> index in m_texts, until FinishAppending
    bool m_sharing = true;
    std::vector<QVariant> m_others;  // values of any other type
};
