#include "platform/TFieldLink.h"

TFieldLink::TFieldLink(Show show, QObject* parent) : QObject(parent), m_show(std::move(show)) {}

void TFieldLink::SetDataField(TQuery* dataSet, const QString& fieldName) {
    disconnect(m_resetConnection);
    disconnect(m_scrollConnection);
    m_dataSet = dataSet;
    m_fieldName = fieldName;
    if (dataSet != nullptr) {
        m_resetConnection = connect(dataSet, &TQuery::RowsReset, this, &TFieldLink::refresh);
        m_scrollConnection = connect(dataSet, &TQuery::CurrentChanged, this, &TFieldLink::refresh);
    }
    refresh();
}

void TFieldLink::refresh() {
    const TField* field = m_dataSet ? m_dataSet->FindField(m_fieldName) : nullptr;
    const bool hasRow = field != nullptr && m_dataSet->Active() && !m_dataSet->IsEmpty();
    m_show(hasRow ? field : nullptr);
}
