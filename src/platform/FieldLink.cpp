/*
 * Passes a query's current field to a control through a callback, and repeats this at each reset
 * or scroll of the query.
 */
#include "platform/FieldLink.h"

FieldLink::FieldLink(Show show, QObject* parent) : QObject(parent), m_show(std::move(show)) {}

void FieldLink::SetDataField(Query* dataSet, const QString& fieldName) {
    // Drops the links to the former query, which would otherwise go on triggering refresh; on the
    // first call there is nothing to disconnect.
    disconnect(m_resetConnection);
    disconnect(m_scrollConnection);
    m_dataSet = dataSet;
    m_fieldName = fieldName;
    if (dataSet != nullptr) {
        m_resetConnection = connect(dataSet, &Query::RowsReset, this, &FieldLink::refresh);
        m_scrollConnection = connect(dataSet, &Query::CurrentChanged, this, &FieldLink::refresh);
    }
    // Reports the state at once, as the query may already be open; without a query the callback
    // gets null.
    refresh();
}

void FieldLink::refresh() {
    const Field* field = m_dataSet ? m_dataSet->FindField(m_fieldName) : nullptr;
    const bool hasRow = field != nullptr && m_dataSet->Active() && !m_dataSet->IsEmpty();
    m_show(hasRow ? field : nullptr);
}
