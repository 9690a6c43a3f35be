/*
 * Maps a stored criticality code to the text and colour shown for it. Label and Color both pass
 * the raw value through CodeOf, so a null or unreadable code ends in their default branches.
 */
#include "results/Criticality.h"

int Criticality::CodeOf(const QVariant& code) {
    if (!code.isValid() || code.isNull()) {
        return 0;
    }
    bool ok = false;
    // Going through text accepts numbers and padded strings alike: " 3 " gives 3, while "3.5"
    // fails and gives 0.
    const int value = code.toString().trimmed().toInt(&ok);
    return ok ? value : 0;
}

QString Criticality::Label(Kind kind, const QVariant& code) {
    const bool chromatography = kind == Kind::Chromatography;
    switch (CodeOf(code)) {
        case 1:
            return QStringLiteral("Rotina");
        case 2:
            return chromatography ? QStringLiteral("Acomp. 1") : QStringLiteral("Prog. Reg.");
        case 3:
            return chromatography ? QStringLiteral("Acomp. 2") : QStringLiteral("Prog. Rec.");
        case 4:
            return chromatography ? QStringLiteral("Acomp. 3") : QStringLiteral("Nenhuma");
        case UnderReview:
            return QStringLiteral("Em revisão");
        default:
            return QStringLiteral("Nenhuma");
    }
}

QColor Criticality::Color(const QVariant& code) {
    switch (CodeOf(code)) {
        case 1:
            return QColor(0, 128, 0);
        case 2:
            return QColor(255, 255, 0);
        case 3:
            return QColor(255, 128, 0);
        case 4:
            return QColor(255, 0, 0);
        // UnderReview (9) has a label of its own but no colour, so it lands here with 0.
        default:
            return NeutralColor();
    }
}
