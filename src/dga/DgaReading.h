#pragma once

#include "dga/DgaFluid.h"
#include "dga/DgaSample.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The program's own reading of one dissolved-gas result, beside the laboratory's diagnosis. Each
// fluid family is read by its own methods: mineral oil by all but Triangle 3, natural ester by
// Triangle 3 alone, synthetic ester and silicone by none.
struct DgaReading {
    enum class Method { Triangle1, Triangle3, Triangle4, Triangle5, Pentagon1, Iec60599 };

    DgaFluid::Family Family = DgaFluid::Family::Mineral;
    QString Fluid;  // the equipment's fluid name as stored

    int IeeeStatus = 0;  // 1, 2, 3; 0 when no gas was measured or the fluid is not mineral oil
    QString IeeeReason;
    std::optional<DgaGas> IeeeGas;  // the gas that set a status of 2 or 3
    // What each method found, whatever the typical values (the --dga output prints these).
    QString Duval1;     // PD, T1, T2, T3, D1, D2, DT; empty without the gases
    QString Duval3;     // natural ester only: PD, T1, T2, T3, D1, D2, DT
    QString Duval4;     // PD, S, C, O, ND; empty unless Triangle 1 gives PD, T1 or T2
    QString Duval5;     // PD, S, C, O, T2, T3, ND; empty unless Triangle 1 gives T2 or T3
    QString Pentagon1;  // PD, S, D1, D2, T1, T2, T3
    QString Iec60599;   // PD, D1, D2, T1, T2, T3, ND
    bool AboveTypical = false;
    // Mineral oil: the methods none of whose gases exceeds its IEC 60599 typical value. They name
    // no zone to people.
    QList<Method> WithinTypical;
    // Why the fluid's family is not read by the mineral-oil methods; empty for mineral oil.
    QString NotApplied;
    // Each method's reason in words, one line per method.
    QStringList MethodReasons;
    // The laboratory says normal where the guide says 3, or the reverse.
    bool Disagreement = false;
    QString DisagreementReason;
    // A fluid of an unknown name, read as mineral oil: the criteria are those for mineral oil.
    bool OtherFluid = false;

    static const QString BelowTypicalText;  // "gases abaixo dos valores típicos (IEC 60599)"
    static const QString NoZoneMark;        // "—"

    // What the method found, as the --dga output prints it.
    QString Found(Method method) const;
    bool IsWithinTypical(Method method) const { return WithinTypical.contains(method); }
    // The zone people see: empty where the method's gases lie within their typical values.
    QString Zone(Method method) const;
    // The zone people see in words: the zone, "—" within typical values, empty without one.
    QString ZoneText(Method method) const;

    // The triangle that gives the fault zone of the family: Triangle 1 for mineral oil,
    // Triangle 3 for natural ester; none for the others.
    bool HasTriangle() const;
    Method Triangle() const;
    // The grids' "Duval" cell: ZoneText() of the family's triangle; empty without one.
    QString DuvalText() const;
    // "Óleo Vegetal Isolante (éster natural)"; "não informado (óleo mineral)" without a name.
    QString FluidText() const;
    // The methods that read this fluid, in words.
    QString MethodsText() const;
    // The grids' tip: the fluid, its methods and why a zone is missing.
    QString Tip() const;
};
