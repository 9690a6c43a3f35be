#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QVector>

#include "platform/Query.h"
class Field;

// A table model over a Query: one column per visible field (header = DisplayLabel, text =
// DisplayText), one row per visible row of the query. It reads values through ValueAt, so it
// holds no copy of the rows, and resets itself when the query's rows change. The vertical header
// marks the query's current row.
class QueryTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit QueryTableModel(QObject* parent = nullptr);

    void SetDataSet(Query* dataSet);
    Query* DataSet() const { return m_dataSet; }

    // The field shown in a column, or null.
    Field* FieldOfColumn(int column) const;
    // The column showing a field, or -1 when it is not shown.
    int ColumnOfField(const Field* field) const;
    // Re-reads the column list (after field visibility changed).
    void RefreshColumns();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // The column list changed (other fields or another dataset).
    void ColumnsChanged();

private:
    void rowsReset();
    void currentChanged(int recNo);
    QVector<int> visibleFieldIndexes() const;

    QPointer<Query> m_dataSet;
    QVector<int> m_columns;  // field indexes of the visible fields
    int m_rowCount = 0;
    int m_currentRow = -1;
    QMetaObject::Connection m_resetConnection;
    QMetaObject::Connection m_currentConnection;
};
