#include "platform/TMaskEdit.h"

#include "platform/EditMask.h"

TMaskEdit::TMaskEdit(QWidget* parent) : QLineEdit(parent) {}

void TMaskEdit::SetEditMask(const QString& delphiMask) {
    if (delphiMask == m_editMask) {
        return;
    }
    m_editMask = delphiMask;
    setInputMask(EditMask::ToQtInputMask(delphiMask));
}

QString TMaskEdit::Text() const {
    if (m_editMask.isEmpty()) {
        return text();
    }
    if (EditMask::SavesLiterals(m_editMask)) {
        return text();  // QLineEdit already drops the blank characters
    }
    return EditMask::ExtractValue(m_editMask, displayText());
}

void TMaskEdit::SetBevelKind(const QString& kind) {
    m_look.BevelKind = kind;
    m_look.ApplyTo(this, "QLineEdit", "padding: 1px 2px;");
}

void TMaskEdit::SetBorderStyle(const QString& style) {
    m_look.BorderStyle = style;
    m_look.ApplyTo(this, "QLineEdit", "padding: 1px 2px;");
}
