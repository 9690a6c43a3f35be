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
    m_bevelKind = kind;
    updateLook();
}

void TMaskEdit::SetBorderStyle(const QString& style) {
    m_borderStyle = style;
    updateLook();
}

bool TMaskEdit::IsFlat() const {
    return m_bevelKind == QLatin1String("bkFlat") && m_borderStyle == QLatin1String("bsNone");
}

void TMaskEdit::updateLook() {
    // A flat bevel without border: one thin line instead of the sunken 3D frame.
    setStyleSheet(IsFlat() ? QStringLiteral("QLineEdit { border: 1px solid #a0a0a0; "
                                            "border-radius: 0px; padding: 1px 2px; }")
                           : QString());
}
