/*
 * Builds fonts whose family list ends in free substitutes, tried in order.
 */
#include "platform/Fonts.h"

#include <QStringList>

void Fonts::SetFamily(QFont& font, const QString& family) {
    // "Arial" gives Arial, Liberation Sans, Noto Sans, DejaVu Sans; "Tahoma" skips the second.
    QStringList families{family};
    if (family == QLatin1String("Arial")) {
        families << QStringLiteral("Liberation Sans");
    }
    families << QStringLiteral("Noto Sans") << QStringLiteral("DejaVu Sans");
    font.setFamilies(families);
}

QFont Fonts::Design(const QString& family, int pixelSize, bool bold) {
    QFont font;
    SetFamily(font, family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}
