#pragma once

#include "dga/DgaSample.h"

#include <QList>
#include <QString>

// IEC 60599: the fault code of the three basic gas ratios (C2H2/C2H4, CH4/H2, C2H4/C2H6) and the
// comparison with the typical 90 % concentration values of power transformers.
class Iec60599Method {
public:
    struct Reading {
        // PD, D1, D2, T1, T2, T3; ND when the ratios match no row; empty without the gases.
        QString Code;
        bool AboveTypical = false;
        QString Reason;
    };

    // The typical values are ranges; the upper end of each range is the limit.
    struct TypicalRange {
        DgaGas Gas;
        double Low;
        double High;
    };

    static Reading Evaluate(const DgaSample& sample, bool withReason = true);
    // Whether some gas of the set exceeds its typical value: only then do the ratio and
    // graphical methods name a fault for mineral oil.
    static bool AnyAboveTypical(const DgaSample& sample, const QList<DgaGas>& gases);
    // The gases of the basic ratios.
    static const QList<DgaGas>& RatioGases();
    // The code of one set of ratios; ND when no row matches.
    static QString CodeFor(double c2h2ToC2h4, double ch4ToH2, double c2h4ToC2h6);

    // The range used for a gas; acetylene is taken for equipment without an on-load tap changer
    // communicating with the main tank, since the program does not know whether one is there.
    static TypicalRange Typical(DgaGas gas);
    // Acetylene with an on-load tap changer communicating with the main tank.
    static TypicalRange TypicalAcetyleneWithCommunicatingTapChanger();

private:
    static QString ratiosReason(const DgaSample& sample, QString* code);
    static QString typicalReason(const DgaSample& sample, bool* above);
    static QString codeOf(const DgaSample& sample);
    static bool aboveTypical(const DgaSample& sample);
};
