#pragma once

#include <QList>

class TExcelColumn;

// Walks a column list in order, yielding each column (`for (TExcelColumn* c : list)`).
class TExcelColumnEnumerator {
public:
    TExcelColumnEnumerator(const QList<TExcelColumn*>& items, int position)
        : m_items(&items), m_position(position) {}

    TExcelColumn* operator*() const { return m_items->at(m_position); }
    TExcelColumnEnumerator& operator++() {
        ++m_position;
        return *this;
    }
    bool operator!=(const TExcelColumnEnumerator& other) const {
        return m_position != other.m_position;
    }

private:
    const QList<TExcelColumn*>* m_items;
    int m_position;
};
