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
    m_bevelKind = kind;
    updateLook();
}

void TDBMemo::SetBorderStyle(const QString& style) {
    m_borderStyle = style;
    updateLook();
}

bool TDBMemo::IsFlat() const {
    return m_bevelKind == QLatin1String("bkFlat") && m_borderStyle == QLatin1String("bsNone");
}

void TDBMemo::updateLook() {
    setStyleSheet(IsFlat() ? QStringLiteral("QPlainTextEdit { border: 1px solid #a0a0a0; "
                                            "border-radius: 0px; }")
                           : QString());
}
