#include "app/Scramble.h"

#include <algorithm>

namespace {
constexpr char kXorKey = 0x1C;
constexpr char kFlipKey = 0x0B;

QByteArray combined(const QString& text, char key) {
    QByteArray codes = text.toLatin1();
    for (char& c : codes) {
        c = char(c ^ key);
    }
    return codes;
}
}  // namespace

QString XorScramble(const QString& text) {
    return QString::fromLatin1(combined(text, kXorKey));
}

QString FlipScramble(const QString& text) {
    QByteArray codes = combined(text, kFlipKey);
    std::reverse(codes.begin(), codes.end());
    return QString::fromLatin1(codes);
}
