#include "infra/TExcelColumnList.h"

#include "infra/TExcelColumn.h"

#include <memory>

TExcelColumnList::~TExcelColumnList() {
    FreeColumns();
}

void TExcelColumnList::AddColumn(TExcelColumn* column) {
    m_items.append(column);
    column->SetStoredIndex(Count() - 1);
}

TExcelColumn* TExcelColumnList::AddField(Field* field) {
    auto column = std::make_unique<TExcelColumn>(this);
    column->AssignField(field);
    AddColumn(column.get());
    return column.release();
}

TExcelColumn* TExcelColumnList::FindByField(const Field* field) const {
    for (TExcelColumn* column : m_items) {
        if (column->BoundField() == field) {
            return column;
        }
    }
    return nullptr;
}

void TExcelColumnList::FreeColumns() {
    if (OwnsColumns()) {
        qDeleteAll(m_items);
    }
    m_items.clear();
}

int TExcelColumnList::IndexOf(const TExcelColumn* column) const {
    return static_cast<int>(m_items.indexOf(const_cast<TExcelColumn*>(column)));
}

void TExcelColumnList::Insert(int index, TExcelColumn* column) {
    m_items.insert(qBound(0, index, Count()), column);
}

void TExcelColumnList::Remove(TExcelColumn* column) {
    m_items.removeOne(column);
}
