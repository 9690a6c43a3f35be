#include "platform/TDBMemo.h"

#include "platform/TField.h"
#include "platform/TQuery.h"

TDBMemo::TDBMemo(QWidget* parent)
    : QPlainTextEdit(parent),
      m_link(new TFieldLink([this](const TField* field) { showValue(field); }, this)) {
    setReadOnly(true);
}

void TDBMemo::showValue(const TField* field) {
    setPlainText(field != nullptr ? field->AsString() : QString());
}

void TDBMemo::SetBevelKind(const QString& kind) {
    m_look.BevelKind = kind;
    m_look.ApplyTo(this, "QPlainTextEdit", "");
}

void TDBMemo::SetBorderStyle(const QString& style) {
    m_look.BorderStyle = style;
    m_look.ApplyTo(this, "QPlainTextEdit", "");
}
