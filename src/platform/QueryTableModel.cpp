/*
 * Turns a query's notifications into Qt model signals and answers the view's requests from a small
 * cached state. The visible field indexes, row count and current row are taken together in one
 * reset, and the lookups by column use that snapshot until the next one. Cell values are fetched
 * from the query on demand, passing through the field found for the column. Scrolling the query
 * repaints at most two vertical header sections and no cells.
 */
#include "platform/QueryTableModel.h"

#include "platform/Field.h"
#include "platform/Query.h"

QueryTableModel::QueryTableModel(QObject* parent) : QAbstractTableModel(parent) {}

// The old connections are dropped first, so a query that is replaced no longer resets this model.
// A null query is accepted and leaves no columns and no rows.
void QueryTableModel::SetDataSet(Query* dataSet) {
    disconnect(m_resetConnection);
    disconnect(m_currentConnection);
    m_dataSet = dataSet;
    if (dataSet != nullptr) {
        m_resetConnection = connect(dataSet, &Query::RowsReset, this, &QueryTableModel::rowsReset);
        m_currentConnection =
            connect(dataSet, &Query::CurrentChanged, this, &QueryTableModel::currentChanged);
    }
    rowsReset();
}

// Fields count whether or not the query is active, so a closed query that still has fields keeps
// its columns and shows zero rows.
QVector<int> QueryTableModel::visibleFieldIndexes() const {
    QVector<int> indexes;
    if (!m_dataSet) {
        return indexes;
    }
    for (const Field* field : m_dataSet->Fields()) {
        if (field->Visible()) {
            indexes << field->Index();
        }
    }
    return indexes;
}

void QueryTableModel::rowsReset() {
    const QVector<int> columns = visibleFieldIndexes();
    // Compared before m_columns is overwritten below. The signal waits until after
    // endResetModel(), so its receivers already see the new columns.
    const bool columnsChanged = columns != m_columns;
    beginResetModel();
    m_columns = columns;
    const bool active = m_dataSet && m_dataSet->Active();
    m_rowCount = active ? m_dataSet->RecordCount() : 0;
    // RecNo() counts from 1 and model rows from 0; -1 means that no row is marked.
    m_currentRow = active && m_rowCount > 0 ? m_dataSet->RecNo() - 1 : -1;
    endResetModel();
    if (columnsChanged) {
        emit ColumnsChanged();
    }
}

void QueryTableModel::RefreshColumns() {
    rowsReset();
}

void QueryTableModel::currentChanged(int recNo) {
    const int previous = m_currentRow;
    // A record number outside the cached row count clears the marker: with 10 rows, 3 gives row 2,
    // while 0 or 11 gives -1.
    m_currentRow = recNo > 0 && recNo <= m_rowCount ? recNo - 1 : -1;
    if (previous == m_currentRow) {
        return;
    }
    if (previous >= 0 && previous < m_rowCount) {
        emit headerDataChanged(Qt::Vertical, previous, previous);
    }
    if (m_currentRow >= 0) {
        emit headerDataChanged(Qt::Vertical, m_currentRow, m_currentRow);
    }
}

Field* QueryTableModel::FieldOfColumn(int column) const {
    if (!m_dataSet || column < 0 || column >= m_columns.size()) {
        return nullptr;
    }
    // value() yields null instead of failing when the query's field list has become shorter than
    // the cached indexes expect.
    return m_dataSet->Fields().value(m_columns.at(column), nullptr);
}

int QueryTableModel::ColumnOfField(const Field* field) const {
    if (field == nullptr) {
        return -1;
    }
    for (int column = 0; column < m_columns.size(); ++column) {
        if (FieldOfColumn(column) == field) {
            return column;
        }
    }
    return -1;
}

int QueryTableModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : m_rowCount;
}

int QueryTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant QueryTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !m_dataSet) {
        return QVariant();
    }
    const Field* field = FieldOfColumn(index.column());
    if (field == nullptr) {
        return QVariant();
    }
    switch (role) {
        case Qt::DisplayRole:
            // ValueAt() takes the row directly, so painting does not move the query's current row.
            return field->DisplayTextOf(m_dataSet->ValueAt(index.row(), field->Index()));
        case Qt::TextAlignmentRole:
            return field->IsNumeric() ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                      : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            break;
    }
    return QVariant();
}

QVariant QueryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal) {
        if (role == Qt::DisplayRole) {
            const Field* field = FieldOfColumn(section);
            return field != nullptr ? field->DisplayLabel() : QVariant();
        }
        if (role == Qt::TextAlignmentRole) {
            return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        }
        return QVariant();
    }
    if (role == Qt::DisplayRole) {
        // The indicator column: a marker on the current row.
        return section == m_currentRow ? QStringLiteral("▶") : QString();
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant(Qt::AlignCenter);
    }
    return QVariant();
}

Qt::ItemFlags QueryTableModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
