/*
 * Turns a Delphi edit mask into display text, into a Qt input mask, or back into the bare typed
 * characters. Each of these conversions cuts the mask into its sections with splitMask and walks
 * the positions that parseMask yields, one item per character shown. Nothing is kept between
 * calls: the upper or lower case mode lives only inside a parse and is copied onto every item.
 */
#include "platform/EditMask.h"

#include <QStringList>

#include <vector>

namespace {

enum class CaseMode { Keep, Upper, Lower };

struct MaskParts {
    QString mask;
    bool saveLiterals = true;
    QChar blank = u'_';
};

// One position of the mask: a literal shown as is, or a place for a typed character.
struct MaskItem {
    bool literal = false;
    QChar ch;  // the literal, or the Delphi placeholder character
    CaseMode caseMode = CaseMode::Keep;
};

// "mask;save;blank": only the first two unescaped ";" separate sections, so the blank may be ";".
MaskParts splitMask(const QString& full) {
    QStringList parts(QString{});
    for (int i = 0; i < full.size(); ++i) {
        // An escaped pair is copied with its backslash, because parseMask still has to see the
        // escape; thus "\;" in the first section does not end it.
        if (full[i] == u'\\' && i + 1 < full.size() && parts.size() == 1) {
            parts.last() += full.mid(i, 2);
            ++i;
        } else if (full[i] == u';' && parts.size() < 3) {
            // After two separators a further ";" is ordinary text: "00;0;;" gives the sections
            // "00", "0" and ";", so the blank is ";".
            parts.append(QString{});
        } else {
            parts.last() += full[i];
        }
    }
    MaskParts result;
    result.mask = parts[0];
    result.saveLiterals = parts.size() < 2 || !parts[1].startsWith(u'0');
    if (parts.size() > 2 && !parts[2].isEmpty()) {
        result.blank = parts[2][0];
    }
    return result;
}

bool isPlaceholder(QChar c) {
    return QStringView(u"09#LlAaCc").contains(c);
}

std::vector<MaskItem> parseMask(const QString& mask) {
    std::vector<MaskItem> items;
    CaseMode mode = CaseMode::Keep;
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        const QChar next = i + 1 < mask.size() ? mask[i + 1] : QChar();
        // A backslash at the very end has nothing to escape and falls through to become a literal
        // itself.
        if (c == u'\\' && !next.isNull()) {
            items.push_back({true, next, mode});
            ++i;
        } else if ((c == u'<' && next == u'>') || (c == u'>' && next == u'<')) {
            // Both orders of the pair are tested before the single marks, which would otherwise
            // switch the mode twice and leave it at the second one.
            mode = CaseMode::Keep;
            ++i;
        } else if (c == u'>' || c == u'<') {
            mode = c == u'>' ? CaseMode::Upper : CaseMode::Lower;
        } else if (c == u'!') {
            // Only moves leading blanks in Delphi; nothing to render.
        } else if (c == u'_') {
            items.push_back({true, u' ', mode});
        } else {
            items.push_back({!isPlaceholder(c), c, mode});
        }
    }
    return items;
}

QChar applyCase(QChar c, CaseMode mode) {
    switch (mode) {
        case CaseMode::Upper:
            return c.toUpper();
        case CaseMode::Lower:
            return c.toLower();
        case CaseMode::Keep:
            break;
    }
    return c;
}

QChar toQtPlaceholder(QChar delphi) {
    switch (delphi.unicode()) {
        case u'0':
            return u'9';  // required digit
        case u'9':
            return u'0';  // optional digit
        // From here on capitals demand a character and small letters permit a blank, in both
        // notations.
        case u'L':
            return u'A';
        case u'l':
            return u'a';
        case u'A':
            return u'N';
        case u'a':
            return u'n';
        case u'C':
            return u'X';
        case u'c':
            return u'x';
        default:
            return delphi;  // '#': digit or sign in both
    }
}

QString qtCaseMarker(CaseMode mode) {
    switch (mode) {
        case CaseMode::Upper:
            return QStringLiteral(">");
        case CaseMode::Lower:
            return QStringLiteral("<");
        case CaseMode::Keep:
            break;
    }
    return QStringLiteral("!");
}

QString qtLiteral(QChar c) {
    // Characters with a meaning in a Qt mask; without the backslash a literal "A" would become a
    // letter position.
    static const QString kQtMeta = QStringLiteral("AaNnXx90Dd#HhBb><!\\[]{}");
    return kQtMeta.contains(c) ? QString(u'\\') + c : QString(c);
}

}  // namespace

QString EditMask::FormatMaskText(const QString& mask, const QString& value) {
    const MaskParts parts = splitMask(mask);
    if (parts.mask.isEmpty() || value.isEmpty()) {
        return value;
    }
    QString out;
    int next = 0;
    for (const MaskItem& item : parseMask(parts.mask)) {
        if (item.literal) {
            out += item.ch;
            // A value saved with its literals carries them at their places.
            if (parts.saveLiterals && next < value.size() && value[next] == item.ch) {
                // Skipped only when it matches, so a value stored without literals still renders:
                // with the mask "00-00", both "12-34" and "1234" give "12-34".
                ++next;
            }
        } else {
            out += next < value.size() ? applyCase(value[next++], item.caseMode) : QChar(u' ');
        }
    }
    return out;
}

QString EditMask::ToQtInputMask(const QString& delphiMask) {
    const MaskParts parts = splitMask(delphiMask);
    if (parts.mask.isEmpty()) {
        return {};
    }
    QString out;
    CaseMode mode = CaseMode::Keep;
    for (const MaskItem& item : parseMask(parts.mask)) {
        // A Qt marker holds until the next one, so it is written only when the mode changes:
        // ">LL<l" becomes ">AA<a;_".
        if (item.caseMode != mode) {
            out += qtCaseMarker(item.caseMode);
            mode = item.caseMode;
        }
        out += item.literal ? qtLiteral(item.ch) : QString(toQtPlaceholder(item.ch));
    }
    return out + u';' + parts.blank;
}

bool EditMask::SavesLiterals(const QString& mask) {
    return splitMask(mask).saveLiterals;
}

QString EditMask::ExtractValue(const QString& mask, const QString& displayText) {
    const MaskParts parts = splitMask(mask);
    if (parts.mask.isEmpty()) {
        return displayText;
    }
    QString out;
    int position = 0;
    for (const MaskItem& item : parseMask(parts.mask)) {
        if (position >= displayText.size()) {
            break;
        }
        // The position advances for literals too, so item and character stay in step; the text
        // must therefore be laid out by the same mask.
        const QChar c = displayText[position++];
        // Both the mask's blank and a space count as untyped, since FormatMaskText fills empty
        // positions with spaces whatever the blank is.
        if (!item.literal && c != parts.blank && c != u' ') {
            out += c;
        }
    }
    return out;
}
