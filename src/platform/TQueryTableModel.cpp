#include "platform/TQueryTableModel.h"

#include "platform/TField.h"
#include "platform/TQuery.h"

TQueryTableModel::TQueryTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void TQueryTableModel::SetDataSet(TQuery* dataSet) {
    disconnect(m_resetConnection);
    disconnect(m_currentConnection);
    m_dataSet = dataSet;
    if (dataSet != nullptr) {
        m_resetConnection =
            connect(dataSet, &TQuery::RowsReset, this, &TQueryTableModel::rowsReset);
        m_currentConnection =
            connect(dataSet, &TQuery::CurrentChanged, this, &TQueryTableModel::currentChanged);
    }
    rowsReset();
}

QVector<int> TQueryTableModel::visibleFieldIndexes() const {
    QVector<int> indexes;
    if (!m_dataSet) {
        return indexes;
    }
    for (const TField* field : m_dataSet->Fields()) {
        if (field->Visible()) {
            indexes << field->Index();
        }
    }
    return indexes;
}

void TQueryTableModel::rowsReset() {
    const QVector<int> columns = visibleFieldIndexes();
    const bool columnsChanged = columns != m_columns;
    beginResetModel();
    m_columns = columns;
    const bool active = m_dataSet && m_dataSet->Active();
    m_rowCount = active ? m_dataSet->RecordCount() : 0;
    m_currentRow = active && m_rowCount > 0 ? m_dataSet->RecNo() - 1 : -1;
    endResetModel();
    if (columnsChanged) {
        emit ColumnsChanged();
    }
}

void TQueryTableModel::RefreshColumns() {
    rowsReset();
}

void TQueryTableModel::currentChanged(int recNo) {
    const int previous = m_currentRow;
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

TField* TQueryTableModel::FieldOfColumn(int column) const {
    if (!m_dataSet || column < 0 || column >= m_columns.size()) {
        return nullptr;
    }
    return m_dataSet->Fields().value(m_columns.at(column), nullptr);
}

int TQueryTableModel::ColumnOfField(const TField* field) const {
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

int TQueryTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rowCount;
}

int TQueryTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant TQueryTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !m_dataSet) {
        return QVariant();
    }
    const TField* field = FieldOfColumn(index.column());
    if (field == nullptr) {
        return QVariant();
    }
    switch (role) {
        case Qt::DisplayRole:
            return field->DisplayTextOf(m_dataSet->ValueAt(index.row(), field->Index()));
        case Qt::TextAlignmentRole:
            return field->IsNumeric() ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                      : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            break;
    }
    return QVariant();
}

QVariant TQueryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal) {
        if (role == Qt::DisplayRole) {
            const TField* field = FieldOfColumn(section);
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

Qt::ItemFlags TQueryTableModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
