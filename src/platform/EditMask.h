#pragma once

#include <QString>

// Delphi edit masks: "mask;save;blank", e.g. "99.999.999/9999-99;0;". The second section "0"
// means the stored value holds only the typed characters (no literals); the third is the blank
// character shown while editing (default "_").
// Mask characters: 0 digit, 9 optional digit, # digit or sign, L/l letter, A/a letter or digit,
// C/c any character, > upper case, < lower case, <> no case change, ! ignored here, \ next char
// literal, _ a literal blank; anything else is a literal.
class EditMask {
public:
    // Renders a stored value with the mask's literals: "12345678000199" ->
    // "12.345.678/0001-99". Characters fill the positions from the left; a position without a
    // character shows " " (the display text, not the edit text, so no "_" clutter). Extra
    // characters are dropped. An empty value stays empty; an empty mask returns the value.
    static QString FormatMaskText(const QString& mask, const QString& value);

    // The equivalent QLineEdit input mask, with the blank character after ";":
    // "99.999.999/9999-99;0;" -> "00.000.000/0000-00;_" (Delphi's optional digit 9 is Qt's 0).
    // An empty mask gives "".
    static QString ToQtInputMask(const QString& delphiMask);

    // False only when the second section is "0"; Delphi's default (no section) saves literals.
    static bool SavesLiterals(const QString& mask);

    // The characters typed at the mask's positions of an edit text laid out by the mask
    // (QLineEdit::displayText()), without literals and blanks: "12.345.678/0001-99" ->
    // "12345678000199". An empty mask returns the text.
    static QString ExtractValue(const QString& mask, const QString& displayText);
};
