#include "platform/Win1252.h"

namespace {
// Windows-1252 characters of the bytes 0x80-0x9F; 0 marks the five bytes it leaves undefined.
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
}  // namespace

QString Win1252::Decode(const QByteArray& bytes) {
    QString text = QString::fromLatin1(bytes);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t code = text.at(i).unicode();
        if (code >= 0x80 && code <= 0x9F && kHigh[code - 0x80] != 0) {
            text[i] = QChar(kHigh[code - 0x80]);
        }
    }
    return text;
}

bool Win1252::Represents(QChar character) {
    const char16_t code = character.unicode();
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
        return true;
    }
    for (const char16_t high : kHigh) {
        if (high != 0 && high == code) {
            return true;
        }
    }
    return false;
}

QString Win1252::Representable(const QString& text, bool* replaced) {
    QString result = text;
    bool any = false;
    for (qsizetype i = 0; i < result.size(); ++i) {
        if (Represents(result.at(i))) {
            continue;
        }
        any = true;
        // A character outside the basic plane is two code units: it becomes one stand-in.
        if (result.at(i).isHighSurrogate() && i + 1 < result.size() &&
            result.at(i + 1).isLowSurrogate()) {
            result.remove(i + 1, 1);
        }
        result[i] = QLatin1Char('?');
    }
    if (replaced != nullptr) {
        *replaced = any;
    }
    return result;
}
