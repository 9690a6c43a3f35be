/*
 * Translates a Delphi mask into Qt's input mask and applies the mask's save rule when the value is
 * read, while changes of bevel kind or border style restyle the widget at once.
 */
#include "platform/MaskEdit.h"

#include "platform/EditMask.h"

MaskEdit::MaskEdit(QWidget* parent) : QLineEdit(parent) {}

void MaskEdit::SetEditMask(const QString& delphiMask) {
    if (delphiMask == m_editMask) {
        return;
    }
    m_editMask = delphiMask;
    setInputMask(EditMask::ToQtInputMask(delphiMask));
}

QString MaskEdit::Text() const {
    if (m_editMask.isEmpty()) {
        return text();
    }
    if (EditMask::SavesLiterals(m_editMask)) {
        return text();  // QLineEdit already drops the blank characters
    }
    // Takes the displayed text because there the literals and blanks still stand at their mask
    // positions.
    return EditMask::ExtractValue(m_editMask, displayText());
}

void MaskEdit::SetBevelKind(const QString& kind) {
    m_look.BevelKind = kind;
    m_look.ApplyTo(this, "QLineEdit", "padding: 1px 2px;");
}

void MaskEdit::SetBorderStyle(const QString& style) {
    m_look.BorderStyle = style;
    m_look.ApplyTo(this, "QLineEdit", "padding: 1px 2px;");
}
