#include "platform/TDBEdit.h"

#include "platform/TField.h"
#include "platform/TQuery.h"

TDBEdit::TDBEdit(QWidget* parent)
    : TMaskEdit(parent),
      m_link(new TFieldLink([this](const TField* field) { showValue(field); }, this)) {
    setReadOnly(true);
}

void TDBEdit::showValue(const TField* field) {
    if (field == nullptr) {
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
