/*
 * Implements the ordered column list, whose destructor destroys the columns only when the list
 * owns them.
 */
#include "export/ExcelColumnList.h"

#include "export/ExcelColumn.h"

#include <memory>

ExcelColumnList::~ExcelColumnList() {
    FreeColumns();
}

void ExcelColumnList::AddColumn(ExcelColumn* column) {
    m_items.append(column);
    column->SetStoredIndex(Count() - 1);
}

ExcelColumn* ExcelColumnList::AddField(Field* field) {
    // The smart pointer keeps the new column until it is in the list, so an exception from
    // AssignField destroys it.
    auto column = std::make_unique<ExcelColumn>(this);
    column->AssignField(field);
    AddColumn(column.get());
    return column.release();
}

ExcelColumn* ExcelColumnList::FindByField(const Field* field) const {
    for (ExcelColumn* column : m_items) {
        if (column->BoundField() == field) {
            return column;
        }
    }
    return nullptr;
}

void ExcelColumnList::FreeColumns() {
    if (OwnsColumns()) {
        qDeleteAll(m_items);
    }
    m_items.clear();
}

int ExcelColumnList::IndexOf(const ExcelColumn* column) const {
    return static_cast<int>(m_items.indexOf(const_cast<ExcelColumn*>(column)));
}

void ExcelColumnList::Insert(int index, ExcelColumn* column) {
    // An index outside the list is clamped to its ends. Unlike AddColumn, this leaves the column's
    // StoredIndex untouched.
    m_items.insert(qBound(0, index, Count()), column);
}

void ExcelColumnList::Remove(ExcelColumn* column) {
    m_items.removeOne(column);
}
