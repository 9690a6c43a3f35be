#pragma once

#include <QList>

class ExcelColumn;

// Walks a column list in order, yielding each column (`for (ExcelColumn* c : list)`).
class ExcelColumnEnumerator {
public:
    ExcelColumnEnumerator(const QList<ExcelColumn*>& items, int position)
        : m_items(&items), m_position(position) {}

    ExcelColumn* operator*() const { return m_items->at(m_position); }
    ExcelColumnEnumerator& operator++() {
        ++m_position;
        return *this;
    }
    bool operator!=(const ExcelColumnEnumerator& other) const {
        return m_position != other.m_position;
    }

private:
    const QList<ExcelColumn*>* m_items;
    int m_position;
};
