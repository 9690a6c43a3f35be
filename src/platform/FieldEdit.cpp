/*
 * Shows a field of the current row in a read-only edit; the FieldLink, owned through its Qt
 * parent, calls showValue at each change of row, with null to empty the edit.
 */
#include "platform/FieldEdit.h"

#include "platform/Field.h"
#include "platform/Query.h"

FieldEdit::FieldEdit(QWidget* parent)
    : MaskEdit(parent),
      m_link(new FieldLink([this](const Field* field) { showValue(field); }, this)) {
    setReadOnly(true);
}

void FieldEdit::showValue(const Field* field) {
    if (field == nullptr) {
        setText(QString());
        return;
    }
    if (!field->EditMask().isEmpty() && field->DataType() == FieldType::String) {
        SetEditMask(field->EditMask());
        // The unformatted text goes with the mask; DisplayText could already hold the literals.
        setText(field->AsString());
    } else {
        SetEditMask(QString());
        setText(field->DisplayText());
    }
    setCursorPosition(0);
}
