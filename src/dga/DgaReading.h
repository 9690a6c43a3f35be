#pragma once

#include <QString>
#include <QStringList>

// The program's own reading of one dissolved-gas result, beside the laboratory's diagnosis.
struct DgaReading {
    int IeeeStatus = 0;  // 1, 2, 3; 0 when no gas was measured
    QString IeeeReason;
    QString Duval1;     // PD, T1, T2, T3, D1, D2, DT; empty without the gases
    QString Duval4;     // PD, S, C, O, ND; empty unless Triangle 1 gives PD, T1 or T2
    QString Duval5;     // PD, S, C, O, T2, T3, ND; empty unless Triangle 1 gives T2 or T3
    QString Pentagon1;  // PD, S, D1, D2, T1, T2, T3
    QString Iec60599;   // PD, D1, D2, T1, T2, T3, ND
    bool AboveTypical = false;
    // Each method's reason in words, one line per method.
    QStringList MethodReasons;
    // The laboratory says normal where the guide says 3, or the reverse.
    bool Disagreement = false;
    QString DisagreementReason;
    // The fluid is not mineral oil: the criteria are those for mineral oil.
    bool OtherFluid = false;
};
