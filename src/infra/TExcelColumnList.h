#pragma once

#include "infra/TExcelColumnEnumerator.h"

#include <QList>
#include <QString>

class TExcelColumn;
class TExcelExport;
class Field;

// An ordered list of sheet columns with the sheet name (Caption) and the name of the query it was
// made for (Id). A list of the editor owns its columns; the working list of an export (one with
// an Exporter) only refers to columns owned elsewhere.
class TExcelColumnList {
public:
    TExcelColumnList() = default;
    explicit TExcelColumnList(TExcelExport* exporter) : m_exporter(exporter) {}
    ~TExcelColumnList();
    TExcelColumnList(const TExcelColumnList&) = delete;
    TExcelColumnList& operator=(const TExcelColumnList&) = delete;

    TExcelExport* Exporter() const { return m_exporter; }
    bool OwnsColumns() const { return m_exporter == nullptr; }
    const QString& Caption() const { return m_caption; }
    void SetCaption(const QString& caption) { m_caption = caption; }
    const QString& Id() const { return m_id; }
    void SetId(const QString& id) { m_id = id; }

    // Appends and records the new position as the column's StoredIndex.
    void AddColumn(TExcelColumn* column);
    // A new column of this list bound to the field; a refused type appends nothing.
    TExcelColumn* AddField(Field* field);
    TExcelColumn* FindByField(const Field* field) const;
    // Destroys the owned columns (only refers to the others) and empties the list.
    void FreeColumns();
    // Empties the list without destroying anything.
    void Clear() { m_items.clear(); }

    int Count() const { return static_cast<int>(m_items.size()); }
    bool IsEmpty() const { return m_items.isEmpty(); }
    TExcelColumn* At(int index) const { return m_items.at(index); }
    int IndexOf(const TExcelColumn* column) const;
    void Insert(int index, TExcelColumn* column);
    // Removes the entry; the column is not destroyed.
    void Remove(TExcelColumn* column);

    TExcelColumnEnumerator begin() const { return TExcelColumnEnumerator(m_items, 0); }
    TExcelColumnEnumerator end() const { return TExcelColumnEnumerator(m_items, Count()); }

private:
    QList<TExcelColumn*> m_items;
    TExcelExport* m_exporter = nullptr;
    QString m_caption;
    QString m_id;
};
