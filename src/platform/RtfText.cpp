/*
 * Turns RTF into HTML and plain text in one forward pass. Reader keeps a current style, saves a
 * copy at an opening brace and restores it at the closing one, so formatting, skipping and the
 * colour table end with their group. Control words change that style or emit something. Printed
 * characters go through emitChar, which opens a new span when the style differs from the open one,
 * and line breaks go through newLine, which closes the span first.
 */
#include "platform/RtfText.h"

#include <QColor>
#include <QList>
#include <QSet>

namespace {

// Windows-1252 in 0x80..0x9F; the rest of the code page is Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// Outside 0x80..0x9F the byte is already the Unicode number. Inside, the distance from 0x80 is the
// table index, so 0x85 reads entry 5.
QChar fromCp1252(int byte) {
    if (byte >= 0x80 && byte < 0xA0) {
        return QChar(kCp1252High[byte - 0x80]);
    }
    return QChar(byte);
}

// Saved and restored as a whole at braces, so each field is local to its group. No control word
// sets skip or colorTable back to false; the closing brace does that.
struct Style {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int halfPoints = 0;  // 0: the report's own size
    int color = 0;       // index into the colour table; 0 the default
    bool skip = false;   // inside a destination that prints nothing
    bool colorTable = false;
    int unicodeSkip = 1;
};

// Built on the first call. A word found here sets skip for the rest of its group, and nested
// groups inherit it because they start from a copy of the style. The match is case-sensitive.
const QSet<QString>& skippedDestinations() {
    static const QSet<QString> names{QStringLiteral("fonttbl"),
                                     QStringLiteral("stylesheet"),
                                     QStringLiteral("info"),
                                     QStringLiteral("pict"),
                                     QStringLiteral("header"),
                                     QStringLiteral("footer"),
                                     QStringLiteral("headerl"),
                                     QStringLiteral("headerr"),
                                     QStringLiteral("footerl"),
                                     QStringLiteral("footerr"),
                                     QStringLiteral("generator"),
                                     QStringLiteral("listtable"),
                                     QStringLiteral("listoverridetable"),
                                     QStringLiteral("rsidtbl"),
                                     QStringLiteral("latentstyles"),
                                     QStringLiteral("themedata"),
                                     QStringLiteral("colorschememapping"),
                                     QStringLiteral("datastore"),
                                     QStringLiteral("xmlnstbl"),
                                     QStringLiteral("mmathPr"),
                                     QStringLiteral("object"),
                                     QStringLiteral("fldinst"),
                                     QStringLiteral("bkmkstart"),
                                     QStringLiteral("bkmkend")};
    return names;
}

class Reader {
public:
    explicit Reader(const QString& rtf) : m_in(rtf) {}

    RtfText::Result run() {
        while (m_pos < m_in.size()) {
            const QChar c = m_in.at(m_pos++);
            if (c == QLatin1Char('{')) {
                m_stack.append(m_style);
            } else if (c == QLatin1Char('}')) {
                // A surplus closing brace finds nothing saved; the current style then simply goes
                // on.
                if (!m_stack.isEmpty()) {
                    m_style = m_stack.takeLast();
                }
            } else if (c == QLatin1Char('\\')) {
                control();
            } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                // Raw line breaks only wrap the RTF source. Breaks in the text come from control
                // words or from a backslash before the line break.
                continue;
            } else if (m_style.colorTable) {
                colorTableChar(c);
            } else {
                emitChar(c);
            }
        }
        // No further character will close the last span, so it is closed here.
        closeRun();
        return {m_html, m_plain};
    }

private:
    // Enters with m_pos just after the backslash and tells three forms apart: a hex byte, a single
    // symbol, or a word with an optional number. For "\fs24 Hi" the word is "fs", the number 24,
    // the space is swallowed, and reading goes on at "H".
    void control() {
        if (m_pos >= m_in.size()) {
            return;
        }
        const QChar c = m_in.at(m_pos);
        if (c == QLatin1Char('\'')) {
            ++m_pos;
            // Exactly two hex digits; a cut escape at the end of the text prints nothing.
            const QString hex = m_in.mid(m_pos, 2);
            bool ok = hex.size() == 2;
            const int byte = ok ? hex.toInt(&ok, 16) : 0;
            // This can step past the end of the text; the loops compare with "less than", so
            // reading just stops.
            m_pos += 2;
            if (ok) {
                emitChar(fromCp1252(byte));
            }
            return;
        }
        if (!c.isLetter()) {
            ++m_pos;
            symbol(c);
            return;
        }
        const int start = m_pos;
        while (m_pos < m_in.size() && m_in.at(m_pos).isLetter()) {
            ++m_pos;
        }
        const QString word = m_in.mid(start, m_pos - start);
        const int paramStart = m_pos;
        // The sign belongs to the number. A lone minus without digits fails the conversion and
        // counts as no number.
        if (m_pos < m_in.size() && m_in.at(m_pos) == QLatin1Char('-')) {
            ++m_pos;
        }
        while (m_pos < m_in.size() && m_in.at(m_pos).isDigit()) {
            ++m_pos;
        }
        bool hasParam = false;
        const int param = m_in.mid(paramStart, m_pos - paramStart).toInt(&hasParam);
        // One space ends the control word and is not text; a second one would be printed.
        if (m_pos < m_in.size() && m_in.at(m_pos) == QLatin1Char(' ')) {
            ++m_pos;
        }
        controlWord(word, hasParam ? param : -1, hasParam);
    }

    void symbol(QChar c) {
        if (c == QLatin1Char('*')) {
            // Marks a destination that a reader may ignore if it does not know it; here the whole
            // group is dropped, whatever word follows.
            m_style.skip = true;
        } else if (c == QLatin1Char('~')) {
            emitChar(QChar(0x00A0));
        } else if (c == QLatin1Char('_')) {
            emitChar(QLatin1Char('-'));
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}')) {
            emitChar(c);
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // With a CR LF pair the CR makes the break and the LF is then ignored by run, so one
            // break results.
            newLine();
        }
    }

    // Order matters: destinations come first, and inside a colour table every other word goes to
    // colorTableWord, so it cannot change the text style. Unknown words do nothing. In a skipped
    // group style words still apply, but to that group's copy.
    void controlWord(const QString& word, int param, bool hasParam) {
        // "\b" and "\b1" switch on, "\b0" switches off.
        const bool on = !hasParam || param != 0;
        if (skippedDestinations().contains(word)) {
            m_style.skip = true;
        } else if (word == QLatin1String("colortbl")) {
            m_style.colorTable = true;
            // Skipping as well keeps escaped characters inside the table from being printed.
            m_style.skip = true;
            m_colors.clear();
            m_pending = QColor();
        } else if (m_style.colorTable) {
            colorTableWord(word, param);
        } else if (word == QLatin1String("par") || word == QLatin1String("line")) {
            newLine();
        } else if (word == QLatin1String("tab")) {
            emitChar(QLatin1Char('\t'));
        } else if (word == QLatin1String("b")) {
            setStyle([on](Style& s) { s.bold = on; });
        } else if (word == QLatin1String("i")) {
            setStyle([on](Style& s) { s.italic = on; });
        } else if (word == QLatin1String("ul")) {
            setStyle([on](Style& s) { s.underline = on; });
        } else if (word == QLatin1String("ulnone")) {
            setStyle([](Style& s) { s.underline = false; });
        } else if (word == QLatin1String("fs") && hasParam) {
            // The number counts half points, so 24 means 12 pt. The bounds allow 1 to 100 pt, and
            // "\fs0" becomes 1 pt because 0 is kept for the report's own size.
            setStyle([param](Style& s) { s.halfPoints = qBound(2, param, 200); });
        } else if (word == QLatin1String("cf") && hasParam) {
            setStyle([param](Style& s) { s.color = param; });
        } else if (word == QLatin1String("plain")) {
            setStyle([](Style& s) {
                s.bold = s.italic = s.underline = false;
                s.halfPoints = 0;
                s.color = 0;
            });
        } else if (word == QLatin1String("uc") && hasParam) {
            m_style.unicodeSkip = qMax(0, param);
        } else if (word == QLatin1String("u") && hasParam) {
            // RTF writes the code as a signed 16-bit number: -3913 stands for 61623. A character
            // beyond 16 bits arrives as two such words, whose halves are emitted one after the
            // other.
            emitChar(QChar(char16_t(param < 0 ? param + 65536 : param)));
            skipFallback();
        }
    }

    // After \uN the writer puts N fallback characters for old readers: skip them.
    void skipFallback() {
        for (int n = 0; n < m_style.unicodeSkip && m_pos < m_in.size(); ++n) {
            // An escaped byte counts as one fallback character, though it takes four in the
            // source.
            if (m_in.at(m_pos) == QLatin1Char('\\') &&
                m_in.mid(m_pos + 1, 1) == QLatin1String("'")) {
                m_pos += 4;
            } else if (m_in.at(m_pos) == QLatin1Char('{') || m_in.at(m_pos) == QLatin1Char('}')) {
                // A brace ends the skipping and is left for run; swallowing it would unbalance the
                // saved styles.
                return;
            } else {
                ++m_pos;
            }
        }
    }

    void colorTableWord(const QString& word, int param) {
        const int value = qBound(0, param, 255);
        // Starting from black makes the entry valid and gives missing components the value 0: a
        // lone "\red255" ends as (255, 0, 0).
        if (!m_pending.isValid()) {
            m_pending = QColor(0, 0, 0);
        }
        if (word == QLatin1String("red")) {
            m_pending.setRed(value);
        } else if (word == QLatin1String("green")) {
            m_pending.setGreen(value);
        } else if (word == QLatin1String("blue")) {
            m_pending.setBlue(value);
        }
    }

    // Each entry ends with ";"; an entry without colour words is the default colour.
    void colorTableChar(QChar c) {
        if (c == QLatin1Char(';')) {
            // The table ";\red255\green0\blue0;" stores an invalid colour at 0 and red at 1, so
            // "\cf1" prints red and "\cf0" adds no colour.
            m_colors.append(m_pending);
            m_pending = QColor();
        }
    }

    // Leaves the open span alone; emitChar compares styles at the next printed character. A style
    // switched on and off again between two characters therefore makes no extra span.
    template <class F>
    void setStyle(F change) {
        change(m_style);
    }

    void newLine() {
        if (m_style.skip) {
            return;
        }
        // Puts the break between spans. The next character opens a new span even if its style is
        // the same.
        closeRun();
        m_html += QStringLiteral("<br>");
        m_plain += QLatin1Char('\n');
    }

    // The properties come in a fixed order, so equal strings mean an equal look; emitChar relies
    // on that. An all-default style gives an empty string.
    QString styleText() const {
        QStringList parts;
        if (m_style.bold) {
            parts << QStringLiteral("font-weight:bold");
        }
        if (m_style.italic) {
            parts << QStringLiteral("font-style:italic");
        }
        if (m_style.underline) {
            parts << QStringLiteral("text-decoration:underline");
        }
        if (m_style.halfPoints > 0) {
            parts << QStringLiteral("font-size:%1pt").arg(m_style.halfPoints / 2.0);
        }
        // An index outside the table, or an entry without a colour, leaves the default colour.
        if (m_style.color >= 0 && m_style.color < m_colors.size() &&
            m_colors.at(m_style.color).isValid()) {
            parts << QStringLiteral("color:%1").arg(m_colors.at(m_style.color).name());
        }
        return parts.join(QLatin1Char(';'));
    }

    void emitChar(QChar c) {
        if (m_style.skip) {
            return;
        }
        const QString style = styleText();
        if (!m_runOpen || style != m_runStyle) {
            closeRun();
            m_html += QStringLiteral("<span style=\"%1\">").arg(style);
            m_runStyle = style;
            m_runOpen = true;
        }
        // Escaping keeps "<" and "&" from being read as markup. HTML would collapse a tab, so it
        // becomes four non-breaking spaces, while the plain text keeps the tab.
        m_html += QString(c).toHtmlEscaped().replace(QLatin1Char('\t'),
                                                     QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;"));
        m_plain += c;
    }

    void closeRun() {
        if (m_runOpen) {
            m_html += QStringLiteral("</span>");
            m_runOpen = false;
        }
    }

    // A reference, not a copy: the string must outlive the reader, as it does in Read.
    const QString& m_in;
    int m_pos = 0;
    Style m_style;
    QList<Style> m_stack;
    QList<QColor> m_colors;
    QColor m_pending;
    QString m_html;
    QString m_plain;
    QString m_runStyle;
    bool m_runOpen = false;
};

}  // namespace

// Leading white space is tolerated. Read does not make this check itself.
bool RtfText::IsRtf(const QString& text) {
    return text.trimmed().startsWith(QLatin1String("{\\rtf"));
}

RtfText::Result RtfText::Read(const QString& rtf) {
    Reader reader(rtf);
    Result result = reader.run();
    // Trailing paragraph marks of the writer add nothing to a box.
    while (result.plain.endsWith(QLatin1Char('\n'))) {
        result.plain.chop(1);
    }
    return result;
}
