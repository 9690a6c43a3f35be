#pragma once

#include "export/ExcelColumnEnumerator.h"

#include <QList>
#include <QString>

class ExcelColumn;
class ExcelExport;
class Field;

// An ordered list of sheet columns with the sheet name (Caption) and the name of the query it was
// made for (Id). A list of the editor owns its columns; the working list of an export (one with
// an Exporter) only refers to columns owned elsewhere.
class ExcelColumnList {
public:
    ExcelColumnList() = default;
    explicit ExcelColumnList(ExcelExport* exporter) : m_exporter(exporter) {}
    ~ExcelColumnList();
    ExcelColumnList(const ExcelColumnList&) = delete;
    ExcelColumnList& operator=(const ExcelColumnList&) = delete;

    ExcelExport* Exporter() const { return m_exporter; }
    bool OwnsColumns() const { return m_exporter == nullptr; }
    const QString& Caption() const { return m_caption; }
    void SetCaption(const QString& caption) { m_caption = caption; }
    const QString& Id() const { return m_id; }
    void SetId(const QString& id) { m_id = id; }

    // Appends and records the new position as the column's StoredIndex.
    void AddColumn(ExcelColumn* column);
    // A new column of this list bound to the field; a refused type appends nothing.
    ExcelColumn* AddField(Field* field);
    ExcelColumn* FindByField(const Field* field) const;
    // Destroys the owned columns (only refers to the others) and empties the list.
    void FreeColumns();
    // Empties the list without destroying anything.
    void Clear() { m_items.clear(); }

    int Count() const { return static_cast<int>(m_items.size()); }
    bool IsEmpty() const { return m_items.isEmpty(); }
    ExcelColumn* At(int index) const { return m_items.at(index); }
    int IndexOf(const ExcelColumn* column) const;
    void Insert(int index, ExcelColumn* column);
    // Removes the entry; the column is not destroyed.
    void Remove(ExcelColumn* column);

    ExcelColumnEnumerator begin() const { return ExcelColumnEnumerator(m_items, 0); }
    ExcelColumnEnumerator end() const { return ExcelColumnEnumerator(m_items, Count()); }

private:
    QList<ExcelColumn*> m_items;
    ExcelExport* m_exporter = nullptr;
    QString m_caption;
    QString m_id;
};
