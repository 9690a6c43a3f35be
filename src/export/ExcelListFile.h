#pragma once

#include <QList>
#include <QString>

class ExcelColumnList;
class Query;

using ExcelListFileEnumerator = QList<ExcelColumnList*>::const_iterator;

// The column lists of one kind of export, kept in an XML file between sessions. The collection
// refers to its lists without owning them.
class ExcelListFile {
public:
    using Enumerator = ExcelListFileEnumerator;

    const QString& FileName() const { return m_fileName; }
    void SetFileName(const QString& fileName) { m_fileName = fileName; }

    void AddList(ExcelColumnList* list) { m_items.append(list); }
    // Removes the entry; the list itself is not destroyed.
    void RemoveList(ExcelColumnList* list) { m_items.removeOne(list); }
    int Count() const { return static_cast<int>(m_items.size()); }
    ExcelColumnList* At(int index) const { return m_items.at(index); }
    // Empties the collection without destroying the lists.
    void Clear() { m_items.clear(); }
    Enumerator begin() const { return m_items.cbegin(); }
    Enumerator end() const { return m_items.cend(); }

    // Appends the lists of the file, their columns bound by name (any letter case) to the fields
    // of `query`; columns naming a field the query lacks are skipped. Returns the number of lists
    // in the collection. The new lists belong to the caller, also when loading fails half-way.
    int LoadLists(Query* query);
    // Rewrites the file from the collection (replacing it whole); no lists, no file.
    void SaveLists() const;
    // The document SaveLists writes.
    QByteArray ToXml() const;

private:
    QList<ExcelColumnList*> m_items;
    QString m_fileName;
};
