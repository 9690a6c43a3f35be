#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// Delphi-style display formats, rendered the Brazilian way: "," separates decimals and "." groups
// thousands in the output. Pure functions: the system locale never changes what they produce.
class DisplayFormat {
public:
    // Number by a Delphi float format ("0", "#", ".", ",", quoted text, E+/E-, up to three sections
    // positive;negative;zero). In the format "." is the decimal point and "," asks for grouping.
    // Rounds half away from zero on the value read with 15 significant digits.
    // An empty format (or an empty chosen section) gives FloatToText.
    static QString FormatFloat(const QString& format, double value);

    // General form: up to 15 significant digits, no grouping, "," as decimal separator;
    // scientific ("1,5E20", "1E-6") beyond 15 integer digits or below 0,00001.
    static QString FloatToText(double value);

    // Date and time by a Delphi date format: d dd ddd dddd ddddd dddddd m mm mmm mmmm yy yyyy
    // h hh n nn s ss z zzz am/pm a/p c t tt, "/" and ":" as separators, quoted literals.
    // "m"/"mm" right after an hour token means minutes. An invalid value gives "".
    static QString FormatDateTime(const QString& format, const QDateTime& value);

    // The date at midnight through FormatDateTime; an invalid date gives "".
    static QString FormatDate(const QString& format, const QDate& value);
};
