#pragma once

#include <QColor>
#include <QString>
#include <QVariant>

// The criticality of a result: its label by kind of test and its colour, the same in grids,
// report subtitles and history markers.
class Criticality {
public:
    enum class Kind { Chromatography, PhysicoChemical };
    // The laboratory's "Resultado em revisão / Aguardar o relatório definitivo".
    static constexpr int UnderReview = 9;

    // An empty or non-numeric code reads as 0.
    static int CodeOf(const QVariant& code);

    static QString Label(Kind kind, const QVariant& code);
    static QString ChromatographyLabel(const QVariant& code) {
        return Label(Kind::Chromatography, code);
    }
    static QString PhysicoChemicalLabel(const QVariant& code) {
        return Label(Kind::PhysicoChemical, code);
    }

    // 1 green, 2 yellow, 3 orange, 4 red; any other code the neutral grey.
    static QColor Color(const QVariant& code);
    static QColor NeutralColor() { return QColor(192, 192, 192); }
};
