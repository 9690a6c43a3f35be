/*
 * Turns numbers and dates into text from Delphi-style format strings, with Brazilian separators
 * and names. A number is split from its sign and turned into decimal digits; the format section
 * chosen by the sign is parsed into tokens, the digits are rounded to its placeholders, and render
 * walks the tokens to place them. Formats that cannot be applied fall back to FloatToText. Dates
 * take a single scan over the format, in which composite tokens call FormatDateTime again with a
 * fixed form. Nothing is kept between calls except constant tables.
 */
#include "platform/DisplayFormat.h"

#include <QStringList>
#include <QTime>

#include <charconv>
#include <cmath>
#include <vector>

namespace {

const QChar kDecimalSeparator(u',');
const QChar kThousandSeparator(u'.');

// A decimal number: value = 0.digits x 10^exponent; no digits means zero.
struct Decimal {
    // No leading or trailing zeros once built by toDecimal: 1.5 is "15" with exponent 1, and 0.05
    // is "5" with exponent -1.
    QString digits;
    int exponent = 0;
};

// Never shortens below `keep` characters: "1500" with keep 3 becomes "150".
void stripTrailingZeros(QString& digits, int keep = 0) {
    int size = digits.size();
    while (size > keep && digits[size - 1] == u'0') {
        --size;
    }
    digits.truncate(size);
}

// Fifteen significant digits absorb the binary noise of a double, so 1.005 rounds as written.
// The digits of d.dddddddddddddde+XX: fifteen significant digits, the last one rounded half away
// from zero. A value whose sixteenth digit may be an exact half goes through Qt's own conversion,
// which rounds such a half up; every other is written without a locale or an allocation, since
// every number of a grid or of a delivery passes here.
QByteArray scientificDigits(double absValue) {
    char wide[32];
    const std::to_chars_result seventeen =
        std::to_chars(wide, wide + sizeof wide, absValue, std::chars_format::scientific, 16);
    // With the point at index 1, index n holds the nth significant digit from the second on, so
    // index 16 is the sixteenth. This holds only for a value without a minus sign, which would
    // shift every position.
    if (wide[16] == '5' || seventeen.ec != std::errc()) {
        return QByteArray::number(absValue, 'e', 14);
    }
    char buffer[32];
    const std::to_chars_result fifteen =
        std::to_chars(buffer, buffer + sizeof buffer, absValue, std::chars_format::scientific, 14);
    return QByteArray(buffer, static_cast<qsizetype>(fifteen.ptr - buffer));
}

// Expects a finite value that is not negative. The exponent grows by one because the point moves
// from after the first digit to before it: 1234.5 is written 1.23450000000000e+03 and becomes
// "12345" with exponent 4.
Decimal toDecimal(double absValue) {
    if (absValue == 0) {
        return {};
    }
    const QByteArray text = scientificDigits(absValue);  // d.dddddddddddddde+XX
    const qsizetype ePos = text.indexOf('e');
    QString digits = QLatin1String(text.left(1)) + QLatin1String(text.mid(2, ePos - 2));
    stripTrailingZeros(digits);
    return {digits, text.mid(ePos + 1).toInt() + 1};
}

// Keeps the first `count` digits, rounding half away from zero (the sign is handled apart).
Decimal roundDigits(const Decimal& number, int count) {
    // A negative count means that the value lies more than one place below the last one kept, so
    // it rounds to zero: 0.04 without decimals has exponent -1 and count -1.
    if (count < 0 || number.digits.size() <= count) {
        return count < 0 ? Decimal{} : number;
    }
    QString kept = number.digits.left(count);
    int exponent = number.exponent;
    if (number.digits[count] >= u'5') {
        // The carry runs left through the nines. 9.96 cut to two digits goes from "99" to "00".
        int i = count - 1;
        while (i >= 0 && kept[i] == u'9') {
            kept[i] = u'0';
            --i;
        }
        // The carry left the number, so a new leading 1 moves the exponent up: "00" becomes "100"
        // with exponent 2, which is 10 once stripped. A count of zero also lands here, which is
        // how 0.6 without decimals becomes 1.
        if (i < 0) {
            kept.prepend(u'1');
            ++exponent;
        } else {
            kept[i] = QChar(kept[i].unicode() + 1);
        }
    }
    stripTrailingZeros(kept);
    return kept.isEmpty() ? Decimal{} : Decimal{kept, exponent};
}

// Fills with zeros the places that stripping removed: "15" with exponent 4 gives "1500". A value
// below 1 gives an empty string, not "0"; callers add the zeros they need.
QString integerDigits(const Decimal& number) {
    if (number.exponent <= 0) {
        return {};
    }
    return number.digits.left(number.exponent).leftJustified(number.exponent, u'0');
}

QString fractionDigits(const Decimal& number, int decimals) {
    QString fraction;
    for (int i = 0; i < decimals; ++i) {
        // The index is negative for zeros between the point and the first digit, and past the end
        // for zeros after the last: 0.05 to three decimals gives "050".
        const int index = number.exponent + i;
        const bool inside = index >= 0 && index < number.digits.size();
        fraction += inside ? number.digits[index] : QChar(u'0');
    }
    return fraction;
}

// ---- format sections ----

struct Token {
    enum Kind { Digit, Point, Literal, Exponent } kind;
    QString text;  // literal text, or the exponent letter
    bool alwaysSign = false;
    int exponentDigits = 0;
};

struct Section {
    std::vector<Token> tokens;
    bool grouping = false;
    bool scientific = false;
    int intPlaceholders = 0;
    // "#,##0" has four placeholders and requires one digit; "0##" requires three, since a '#'
    // after the first '0' counts too.
    int requiredInt = 0;  // placeholders from the first '0' up to the point
    int decPlaceholders = 0;
    // "0.0#" has two places and requires one, so 1.5 prints one decimal and 1.25 prints two.
    int requiredDec = 0;  // up to the last '0' after the point
};

// The digits a section prints for a value.
struct Digits {
    QString integer;
    QString fraction;
    int exponent = 0;
    bool isZero = true;
};

QStringList splitSections(const QString& format) {
    // Starts with one empty section, so the result has at least one entry even for an empty
    // format.
    QStringList sections(QString{});
    QChar quote;
    for (const QChar c : format) {
        if (!quote.isNull()) {
            // Only the same quote character closes a quoted run, and a semicolon inside one does
            // not split. The quotes stay in the text because parseSection needs them to recognise
            // literals.
            quote = c == quote ? QChar() : quote;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            sections.append(QString{});
            continue;
        }
        sections.last() += c;
    }
    return sections;
}

void appendLiteral(Section& section, const QString& text) {
    if (!section.tokens.empty() && section.tokens.back().kind == Token::Literal) {
        section.tokens.back().text += text;
    } else {
        section.tokens.push_back({Token::Literal, text});
    }
}

// Reads "E+00" / "E-0" at i; returns the characters used, 0 when it is not an exponent.
int readExponent(Section& section, const QString& text, int i) {
    // Only the first exponent of a section counts. A letter E without a sign after it, or a second
    // exponent, is left to the caller, which prints it as a literal.
    if (section.scientific || i + 1 >= text.size() ||
        (text[i + 1] != u'+' && text[i + 1] != u'-')) {
        return 0;
    }
    int zeros = 0;
    while (i + 2 + zeros < text.size() && text[i + 2 + zeros] == u'0') {
        ++zeros;
    }
    section.scientific = true;
    // All the zeros are consumed, but the padding width stops at four. "E+00" uses four characters
    // and pads to two digits.
    section.tokens.push_back(
        {Token::Exponent, QString(text[i]), text[i + 1] == u'+', qMin(zeros, 4)});
    return 2 + zeros;
}

void addPlaceholder(Section& section, QChar c, bool afterPoint, int& firstZero) {
    if (afterPoint) {
        ++section.decPlaceholders;
        if (c == u'0') {
            section.requiredDec = section.decPlaceholders;
        }
    } else {
        if (c == u'0' && firstZero < 0) {
            // Holds how many integer placeholders came before the first '0'; parseSection
            // subtracts it from the total to get the required digits.
            firstZero = section.intPlaceholders;
        }
        ++section.intPlaceholders;
    }
    section.tokens.push_back({Token::Digit, QString(c)});
}

Section parseSection(const QString& text) {
    Section section;
    bool afterPoint = false;
    int firstZero = -1;
    int i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == u'"' || c == u'\'') {
            int end = text.indexOf(c, i + 1);
            // A quote that is never closed takes the rest of the section as literal text.
            end = end < 0 ? text.size() : end;
            appendLiteral(section, text.mid(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        if (c == u'E' || c == u'e') {
            const int used = readExponent(section, text, i);
            if (used > 0) {
                i += used;
                continue;
            }
        }
        if (c == u'0' || c == u'#') {
            if (!section.scientific) {  // digits after the exponent are ignored
                addPlaceholder(section, c, afterPoint, firstZero);
            }
        } else if (c == u'.') {
            if (!afterPoint) {  // later points are ignored
                section.tokens.push_back({Token::Point, {}});
            }
            afterPoint = true;
        } else if (c == u',') {
            section.grouping = true;  // anywhere in the section, as Delphi does
        } else {
            appendLiteral(section, QString(c));
        }
        ++i;
    }
    // For "#,##0", four placeholders less the three before the zero leave one required digit.
    section.requiredInt = firstZero < 0 ? 0 : section.intPlaceholders - firstZero;
    return section;
}

}  // namespace

namespace {

// With more integer digits than this a fixed layout is pointless; Delphi gives the general form.
constexpr int kMaxFixedDigits = 18;

Digits digitsFor(const Section& section, double absValue) {
    Decimal number = toDecimal(absValue);
    Digits result;
    if (section.scientific) {
        // Rounding comes before the exponent is worked out, so that a carry moves it: 9.999 under
        // "0.00E+00" rounds to 10 and prints as 1,00E+01, not 10,00E+00.
        const int significant = qMax(1, section.intPlaceholders + section.decPlaceholders);
        number = roundDigits(number, significant);
        if (!number.digits.isEmpty()) {
            // The point is placed after as many digits as there are integer placeholders. 12345
            // under "0.00E+00" is cut to "123" with exponent 5, giving exponent 4 and the text
            // 1,23E+04.
            result.exponent = number.exponent - section.intPlaceholders;
            number.exponent = section.intPlaceholders;
        }
    } else {
        // The exponent is the number of integer digits, so adding the decimals gives the digits to
        // keep: 1234.567 with two decimals keeps 4 + 2 and becomes 1234.57.
        number = roundDigits(number, number.exponent + section.decPlaceholders);
    }
    // Tested after rounding, so 0.004 under "0.00" counts as zero and FormatFloat can drop its
    // sign.
    result.isZero = number.digits.isEmpty();
    // Pads on the left but never cuts: 7 under "000" gives "007", and 1234 keeps its four digits.
    result.integer = integerDigits(number).rightJustified(section.requiredInt, u'0');
    result.fraction = fractionDigits(number, section.decPlaceholders);
    // Optional zeros at the end go, required ones stay: under "0.0#" the digits "50" become "5",
    // and "00" becomes "0".
    stripTrailingZeros(result.fraction, section.requiredDec);
    return result;
}

QString exponentText(const Token& token, int exponent) {
    // A positive exponent shows its sign only for "E+"; a negative one shows it for both forms.
    const QString sign =
        exponent < 0 ? QStringLiteral("-") : (token.alwaysSign ? QStringLiteral("+") : QString());
    return token.text + sign +
           QString::number(std::abs(exponent)).rightJustified(token.exponentDigits, u'0');
}

QString render(const Section& section, const Digits& digits, bool minus) {
    QString out = minus ? QStringLiteral("-") : QString();
    const QString& integer = digits.integer;
    int next = 0;
    const auto putInteger = [&](int count) {
        for (; count > 0 && next < integer.size(); --count) {
            // Counts the digits left including this one, so a separator follows when a multiple of
            // three remains: in 1234567 it comes after the 1 (place 7) and the 4 (place 4), but
            // not after the last digit.
            const int place = integer.size() - next;
            out += integer[next++];
            if (section.grouping && place > 1 && place % 3 == 1) {
                out += kThousandSeparator;
            }
        }
    };
    // Surplus integer digits come out at the first placeholder; when there are fewer digits than
    // placeholders, the first placeholders print nothing.
    int surplus = integer.size() - section.intPlaceholders;
    int fractionNext = 0;
    bool afterPoint = false;
    for (const Token& token : section.tokens) {
        switch (token.kind) {
            case Token::Digit:
                if (afterPoint) {
                    // The fraction may be shorter than its placeholders, since optional zeros were
                    // stripped; the remaining ones print nothing.
                    if (fractionNext < digits.fraction.size()) {
                        out += digits.fraction[fractionNext];
                    }
                    ++fractionNext;
                } else if (surplus < 0) {
                    ++surplus;
                } else {
                    putInteger(surplus + 1);
                    surplus = 0;
                }
                break;
            case Token::Point:
                // Under ".00" no placeholder takes the integer part, so 12.5 would lose its 12
                // without this. When placeholders have already printed every digit, the count is
                // zero and nothing happens.
                putInteger(integer.size() - next);  // a format without integer placeholders
                // No separator is left hanging when all decimals were optional and zero: 5 under
                // "0.##" prints 5.
                if (!digits.fraction.isEmpty()) {
                    out += kDecimalSeparator;
                }
                afterPoint = true;
                break;
            case Token::Literal:
                out += token.text;
                break;
            case Token::Exponent:
                out += exponentText(token, digits.exponent);
                break;
        }
    }
    return out;
}

QString formatZero(const QString& sectionText) {
    // Reached with an empty text when the first section is empty or the format has none to offer;
    // zero then prints as a plain 0.
    if (sectionText.isEmpty()) {
        return DisplayFormat::FloatToText(0);
    }
    const Section section = parseSection(sectionText);
    return render(section, digitsFor(section, 0), false);
}

// ---- dates ----

QString dayName(const QDate& date, bool full) {
    static const QStringList kShort = {
        QStringLiteral("dom"), QStringLiteral("seg"), QStringLiteral("ter"), QStringLiteral("qua"),
        QStringLiteral("qui"), QStringLiteral("sex"), QStringLiteral("sáb")};
    static const QStringList kFull = {
        QStringLiteral("domingo"),      QStringLiteral("segunda-feira"),
        QStringLiteral("terça-feira"),  QStringLiteral("quarta-feira"),
        QStringLiteral("quinta-feira"), QStringLiteral("sexta-feira"),
        QStringLiteral("sábado")};
    const int index = date.dayOfWeek() % 7;  // Qt counts from Monday = 1, Sunday = 7
    return full ? kFull[index] : kShort[index];
}

QString monthName(const QDate& date, bool full) {
    static const QStringList kShort = {
        QStringLiteral("jan"), QStringLiteral("fev"), QStringLiteral("mar"), QStringLiteral("abr"),
        QStringLiteral("mai"), QStringLiteral("jun"), QStringLiteral("jul"), QStringLiteral("ago"),
        QStringLiteral("set"), QStringLiteral("out"), QStringLiteral("nov"), QStringLiteral("dez")};
    static const QStringList kFull = {
        QStringLiteral("janeiro"), QStringLiteral("fevereiro"), QStringLiteral("março"),
        QStringLiteral("abril"),   QStringLiteral("maio"),      QStringLiteral("junho"),
        QStringLiteral("julho"),   QStringLiteral("agosto"),    QStringLiteral("setembro"),
        QStringLiteral("outubro"), QStringLiteral("novembro"),  QStringLiteral("dezembro")};
    return full ? kFull[date.month() - 1] : kShort[date.month() - 1];
}

// The Brazilian short and long forms behind "ddddd", "dddddd", "c", "t" and "tt".
const QString kShortDate = QStringLiteral("dd/mm/yyyy");
// The quotes keep the d of "de" from being read as a day token.
const QString kLongDate = QStringLiteral("dddd, d 'de' mmmm 'de' yyyy");
// Minutes are written "nn", which means minutes in any position, while "mm" depends on the token
// before it.
const QString kShortTime = QStringLiteral("hh:nn");
const QString kLongTime = QStringLiteral("hh:nn:ss");

QString pad(int value, int width) {
    return QString::number(value).rightJustified(width, u'0');
}

// Letter case is ignored, so "Dd" is one run of two. The result is at least 1, which keeps the
// caller's scan moving.
int runLength(const QString& format, int i) {
    const QChar c = format[i].toLower();
    int count = 1;
    while (i + count < format.size() && format[i + count].toLower() == c) {
        ++count;
    }
    return count;
}

// The whole format is searched before anything is printed, because the hour normally stands ahead
// of the marker that changes it.
bool usesTwelveHours(const QString& format) {
    return format.contains(u"am/pm", Qt::CaseInsensitive) ||
           format.contains(u"a/p", Qt::CaseInsensitive);
}

// "am/pm" or "a/p" at i, written in the format's own letter case; returns the characters used.
int readAmPm(const QString& format, int i, int hour, QString& out) {
    if (format.mid(i, 5).compare(u"am/pm", Qt::CaseInsensitive) == 0) {
        // Expects the hour on the 24-hour clock. The second half is taken from after the slash:
        // "AM/PM" at 15 hours prints PM.
        out += hour < 12 ? format.mid(i, 2) : format.mid(i + 3, 2);
        return 5;
    }
    if (format.mid(i, 3).compare(u"a/p", Qt::CaseInsensitive) == 0) {
        out += hour < 12 ? format.mid(i, 1) : format.mid(i + 2, 1);
        return 3;
    }
    return 0;
}

QString dayText(int count, const QDateTime& value) {
    const QDate date = value.date();
    switch (count) {
        case 1:
            return QString::number(date.day());
        case 2:
            return pad(date.day(), 2);
        case 3:
            return dayName(date, false);
        case 4:
            return dayName(date, true);
        case 5:
            // The fixed forms hold no run of five or more d's, so the nested call ends after one
            // level.
            return DisplayFormat::FormatDateTime(kShortDate, value);
        default:
            return DisplayFormat::FormatDateTime(kLongDate, value);
    }
}

QString monthText(int count, const QDate& date) {
    switch (count) {
        case 1:
            return QString::number(date.month());
        case 2:
            return pad(date.month(), 2);
        case 3:
            return monthName(date, false);
        default:
            return monthName(date, true);
    }
}

QString dateTimeText(QChar token, int count, const QDateTime& value, bool twelveHours) {
    const QTime time = value.time();
    const int width = count > 1 ? 2 : 1;
    switch (token.unicode()) {
        case u'd':
            return dayText(count, value);
        case u'm':
            return monthText(count, value.date());
        case u'y':
            // One or two letters give the last two digits, three or more give four: 2005 is "05"
            // or "2005".
            return count <= 2 ? pad(value.date().year() % 100, 2) : pad(value.date().year(), 4);
        case u'h':
            // Maps 0 to 12 and 13 to 1: (0 + 11) % 12 + 1 is 12, and (13 + 11) % 12 + 1 is 1. Noon
            // stays 12.
            return pad(twelveHours ? (time.hour() + 11) % 12 + 1 : time.hour(), width);
        case u'n':
            return pad(time.minute(), width);
        case u's':
            return pad(time.second(), width);
        case u'z':
            // Padding does not cut, so a single z still prints 125 in full; only "zzz" turns 7
            // into "007".
            return pad(time.msec(), count >= 3 ? 3 : 1);
        case u't':
            return DisplayFormat::FormatDateTime(count == 1 ? kShortTime : kLongTime, value);
        case u'c': {
            const QString date = DisplayFormat::FormatDateTime(kShortDate, value);
            // A value at exactly midnight prints as a date alone.
            return time == QTime(0, 0)
                       ? date
                       : date + u' ' + DisplayFormat::FormatDateTime(kLongTime, value);
        }
        default:
            return {};
    }
}

bool isDateTimeToken(QChar token) {
    // The letter a is absent because readAmPm handles it first; where it starts no marker, it
    // prints as ordinary text.
    return QStringView(u"dmyhnsztc").contains(token);
}

}  // namespace

QString DisplayFormat::FormatFloat(const QString& format, double value) {
    // Infinity and NaN have no digits to lay out, and an empty format asks for the general form.
    if (!std::isfinite(value) || format.isEmpty()) {
        return FloatToText(value);
    }
    const QStringList sections = splitSections(format);
    const auto sectionAt = [&](int i) { return i < sections.size() ? sections[i] : QString(); };
    const bool hasZeroSection = !sectionAt(2).isEmpty();
    int index = 0;
    // A negative value uses the second section only when that one has text. The section then
    // supplies its own sign: -5 under "0.00;(0.00)" prints (5,00).
    if (value < 0 && !sectionAt(1).isEmpty()) {
        index = 1;
    } else if (value == 0 && hasZeroSection) {
        index = 2;
    }
    if (sectionAt(index).isEmpty()) {
        return FloatToText(value);
    }
    const Section section = parseSection(sectionAt(index));
    const Digits digits = digitsFor(section, std::fabs(value));
    // Padding counts towards the limit as well, since the integer text is measured after it.
    if (!section.scientific && digits.integer.size() > kMaxFixedDigits) {
        return FloatToText(value);
    }
    // A value already in the zero section is rendered below directly. Otherwise -0.004 under
    // "0.00;(0.00)" prints 0,00, without sign or brackets.
    if (digits.isZero && index != 2) {
        // A value that rounds to zero takes the zero section, or the first one without a sign.
        return formatZero(sectionAt(hasZeroSection ? 2 : 0));
    }
    // The minus is added only when a negative value had to borrow the first section.
    return render(section, digits, value < 0 && index == 0);
}

QString DisplayFormat::FloatToText(double value) {
    if (std::isnan(value)) {
        return QStringLiteral("NAN");
    }
    if (std::isinf(value)) {
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    }
    const Decimal number = toDecimal(std::fabs(value));
    if (number.digits.isEmpty()) {
        return QStringLiteral("0");
    }
    const QString sign = value < 0 ? QStringLiteral("-") : QString();
    // Fixed notation covers values from 0.00001 up to just under 10^15; outside that range
    // 0.000001 prints as 1E-6 and 10^15 as 1E15.
    if (number.exponent > 15 || number.exponent < -4) {
        QString mantissa = number.digits.left(1);
        if (number.digits.size() > 1) {
            mantissa += kDecimalSeparator + number.digits.mid(1);
        }
        return sign + mantissa + u'E' + QString::number(number.exponent - 1);
    }
    QString text = integerDigits(number);
    if (text.isEmpty()) {
        text = QStringLiteral("0");
    }
    // Exactly the decimals the number has: 1234.5 has 5 - 4 = 1, 0.05 has 1 + 1 = 2, and 1500
    // gives a negative count, so no separator.
    const int decimals = number.digits.size() - number.exponent;
    if (decimals > 0) {
        text += kDecimalSeparator + fractionDigits(number, decimals);
    }
    return sign + text;
}

QString DisplayFormat::FormatDateTime(const QString& format, const QDateTime& value) {
    // Also shields the month and day tables, whose indexes need a real date.
    if (!value.isValid()) {
        return {};
    }
    const bool twelveHours = usesTwelveHours(format);
    QString out;
    QChar lastToken;
    int i = 0;
    while (i < format.size()) {
        const QChar c = format[i];
        if (c == u'"' || c == u'\'') {
            int end = format.indexOf(c, i + 1);
            end = end < 0 ? format.size() : end;
            out += format.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        QChar token = c.toLower();
        // Tokens are matched in lower case, while text that is not a token is copied as written.
        if (token == u'a') {
            const int used = readAmPm(format, i, value.time().hour(), out);
            if (used > 0) {
                lastToken = token;
                i += used;
                continue;
            }
        }
        const int count = runLength(format, i);
        // Delphi reads "m"/"mm" after an hour as minutes ("hh:mm").
        if (token == u'm' && lastToken == u'h' && count <= 2) {
            token = u'n';
        }
        // Only letters replace the last token, so the colon in "hh:mm" does not hide the hour.
        // Once minutes are read the last token is n, and a later "mm" means the month again.
        if (token >= u'a' && token <= u'z') {
            lastToken = token;
        }
        if (isDateTimeToken(token)) {
            out += dateTimeText(token, count, value, twelveHours);
            i += count;
        } else {
            // Advances by one character even inside a longer run, so repeated separators are
            // copied one at a time.
            out += c;
            ++i;
        }
    }
    return out;
}

// Uses midnight as the time, so the "c" token prints the date alone and hour tokens print zero, or
// 12 on the twelve-hour clock.
QString DisplayFormat::FormatDate(const QString& format, const QDate& value) {
    if (!value.isValid()) {
        return {};
    }
    // UTC: a local midnight may not exist on a daylight-saving change day.
    return FormatDateTime(format, QDateTime(value, QTime(0, 0), Qt::UTC));
}
