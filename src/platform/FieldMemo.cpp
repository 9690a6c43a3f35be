/*
 * Shows a field's full text in a read-only memo through a FieldLink, and applies the look again
 * whenever a bevel or border setting is stored in m_look.
 */
#include "platform/FieldMemo.h"

#include "platform/Field.h"
#include "platform/Query.h"

FieldMemo::FieldMemo(QWidget* parent)
    : QPlainTextEdit(parent),
      m_link(new FieldLink([this](const Field* field) { showValue(field); }, this)) {
    setReadOnly(true);
}

void FieldMemo::showValue(const Field* field) {
    // AsString leaves out the field's display format and mask.
    setPlainText(field != nullptr ? field->AsString() : QString());
}

void FieldMemo::SetBevelKind(const QString& kind) {
    m_look.BevelKind = kind;
    m_look.ApplyTo(this, "QPlainTextEdit", "");
}

void FieldMemo::SetBorderStyle(const QString& style) {
    m_look.BorderStyle = style;
    m_look.ApplyTo(this, "QPlainTextEdit", "");
}
