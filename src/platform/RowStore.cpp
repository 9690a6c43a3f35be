/*
 * Keeps each fetched value as a small tagged cell in one row-major block; texts and values of
 * other types go into side pools, and their cell holds the index there. A fill starts with Reset,
 * which fixes the column count, goes on with AppendRow and SetValue, and ends with
 * FinishAppending. Value reads the tag to rebuild a variant of the stored type.
 */
#include "platform/RowStore.h"

#include <QDate>

static_assert(sizeof(double) == sizeof(qint64));

RowStore::Cell RowStore::nullCell() {
    Cell cell;
    cell.whole = 0;
    cell.kind = Kind::Null;
    return cell;
}

void RowStore::Reset(int columns) {
    m_columns = columns;
    m_cells = {};
    m_longTextsRead = {};
    m_texts = {};
    m_textIndex = {};
    m_others = {};
    m_sharing = true;
}

int RowStore::AppendRow() {
    const int row = Count();
    m_cells.resize(m_cells.size() + m_columns, nullCell());
    m_longTextsRead.push_back(false);
    return row;
}

// Drops just the lookup by text; the pooled texts stay, so the indexes held by the cells remain
// valid.
void RowStore::FinishAppending() {
    m_sharing = false;
    m_textIndex = {};
}

// While sharing, an equal text gets the index of the first one, so setting "A", "B", "A" yields 0,
// 1, 0; after FinishAppending the same calls add three entries.
qint64 RowStore::textIndex(const QString& text) {
    if (m_sharing) {
        const auto it = m_textIndex.constFind(text);
        if (it != m_textIndex.constEnd()) {
            return *it;
        }
    }
    const qint64 index = static_cast<qint64>(m_texts.size());
    m_texts.push_back(text);
    if (m_sharing) {
        m_textIndex.insert(text, index);
    }
    return index;
}

QVariant RowStore::Value(int row, int column) const {
    if (row < 0 || row >= Count() || column < 0 || column >= m_columns) {
        return {};
    }
    // Row 2, column 1 of a 5-column store is cell 11. The cast keeps the product from overflowing
    // int.
    const Cell& cell = m_cells[static_cast<size_t>(row) * m_columns + column];
    switch (cell.kind) {
        case Kind::Null:
            return {};
        case Kind::Int:
            return QVariant(static_cast<int>(cell.whole));
        case Kind::LongLong:
            return QVariant(static_cast<qlonglong>(cell.whole));
        case Kind::Double:
            return QVariant(cell.number);
        case Kind::Date:
            return QVariant(QDate::fromJulianDay(cell.whole));
        case Kind::Text:
            return QVariant(m_texts[cell.whole]);
        // A null string stays a valid variant of string type, unlike Kind::Null, which gives an
        // invalid one.
        case Kind::NullText:
            return QVariant(QString());
        case Kind::Other:
            return m_others[cell.whole];
    }
    return {};
}

void RowStore::SetValue(int row, int column, const QVariant& value) {
    if (row < 0 || row >= Count() || column < 0 || column >= m_columns) {
        return;
    }
    Cell& cell = m_cells[static_cast<size_t>(row) * m_columns + column];
    // Clearing first leaves a null cell when the value is invalid. A replaced text stays in the
    // pool, as other cells may use it.
    cell = nullCell();
    if (!value.isValid()) {
        return;
    }
    switch (value.typeId()) {
        case QMetaType::Int:
            cell.whole = value.toInt();
            cell.kind = Kind::Int;
            return;
        case QMetaType::LongLong:
            cell.whole = value.toLongLong();
            cell.kind = Kind::LongLong;
            return;
        case QMetaType::Double:
            cell.number = value.toDouble();
            cell.kind = Kind::Double;
            return;
        case QMetaType::QDate:
            if (value.toDate().isValid()) {
                cell.whole = value.toDate().toJulianDay();
                cell.kind = Kind::Date;
                return;
            }
            // An invalid date has no usable day number, so it is kept whole as Other.
            break;
        case QMetaType::QString: {
            const QString text = value.toString();
            if (text.isNull()) {
                cell.kind = Kind::NullText;
            } else {
                cell.whole = textIndex(text);
                cell.kind = Kind::Text;
            }
            return;
        }
        default:
            break;
    }
    cell.whole = static_cast<qint64>(m_others.size());
    cell.kind = Kind::Other;
    m_others.push_back(value);
}
