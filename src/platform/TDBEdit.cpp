#include "platform/TDBEdit.h"

#include "platform/TField.h"
#include "platform/TQuery.h"

TDBEdit::TDBEdit(QWidget* parent) : TMaskEdit(parent) {
    setReadOnly(true);
}

void TDBEdit::SetDataField(TQuery* dataSet, const QString& fieldName) {
    disconnect(m_resetConnection);
    disconnect(m_scrollConnection);
    m_dataSet = dataSet;
    m_fieldName = fieldName;
    if (dataSet != nullptr) {
        m_resetConnection = connect(dataSet, &TQuery::RowsReset, this, &TDBEdit::showValue);
        m_scrollConnection = connect(dataSet, &TQuery::CurrentChanged, this, &TDBEdit::showValue);
    }
    showValue();
}

void TDBEdit::showValue() {
    const TField* field = m_dataSet ? m_dataSet->FindField(m_fieldName) : nullptr;
    if (field == nullptr || !m_dataSet->Active() || m_dataSet->IsEmpty()) {
        setText(QString());
        return;
    }
    if (!field->EditMask().isEmpty() && field->DataType() == TFieldType::String) {
        SetEditMask(field->EditMask());
        setText(field->AsString());
    } else {
        SetEditMask(QString());
        setText(field->DisplayText());
    }
    setCursorPosition(0);
}
