/*
 * Reads a sample in two independent ways: three gas ratios are matched against a table of fault
 * codes, and single concentrations are compared with the upper ends of their typical ranges.
 * Evaluate() joins both, either as bare results or with a reason in words. A missing ratio gas
 * leaves the code empty but does not stop the comparison with typical values, which skips absent
 * gases one by one. The tables are constant and no state is kept between calls.
 */
#include "dga/Iec60599Method.h"

#include "dga/DgaNumber.h"

#include <QStringList>

#include <array>
#include <limits>
#include <optional>

namespace {
constexpr double Infinity = std::numeric_limits<double>::infinity();

// One ratio's admitted interval; open at an infinite end, both ends included otherwise, and an
// "any value" interval where the table says the ratio is not significant.
struct Interval {
    double low;
    double high;
    bool lowOpen;
    bool highOpen;

    // An infinite end is accepted before comparing, because a ratio may itself be infinite: for
    // above(1.0) the test `value < high` would be infinity < infinity, which is false, and the row
    // would be missed.
    bool contains(double value) const {
        const bool aboveLow = std::isinf(low) || (lowOpen ? value > low : value >= low);
        const bool belowHigh = std::isinf(high) || (highOpen ? value < high : value <= high);
        return aboveLow && belowHigh;
    }
};

constexpr Interval Any{-Infinity, Infinity, true, true};
// below() and above() leave out their limit while between() includes both. CH4/H2 = 0.1 is
// therefore not PD but may be D1 or D2, and C2H4/C2H6 = 1 is not T1 but may be T2.
constexpr Interval below(double high) {
    return {-Infinity, high, true, true};
}
constexpr Interval above(double low) {
    return {low, Infinity, true, true};
}
constexpr Interval between(double low, double high) {
    return {low, high, false, false};
}

// The intervals stand in the order of CodeFor()'s parameters. D1 and D2 overlap, so the row order
// matters: ratios of 1.5, 0.3 and 3 satisfy both and give D1.
struct CodeRow {
    const char* code;
    Interval c2h2ToC2h4;
    Interval ch4ToH2;
    Interval c2h4ToC2h6;
};

// IEC 60599, Table 1 (basic gas ratios), in table order; the first matching row gives the code.
const std::array<CodeRow, 6> CodeRows{{
    {"PD", Any, below(0.1), below(0.2)},
    {"D1", above(1.0), between(0.1, 0.5), above(1.0)},
    {"D2", between(0.6, 2.5), between(0.1, 1.0), above(2.0)},
    {"T1", Any, above(1.0), below(1.0)},
    {"T2", below(0.1), above(1.0), between(1.0, 4.0)},
    {"T3", below(0.2), above(1.0), above(4.0)},
}};

// IEC 60599, Annex A: ranges of 90 % typical concentrations in power transformers (µL/L).
const std::array<Iec60599Method::TypicalRange, 7> TypicalRows{{
    {DgaGas::H2, 50, 150},
    {DgaGas::CH4, 30, 130},
    {DgaGas::C2H6, 20, 90},
    {DgaGas::C2H4, 60, 280},
    {DgaGas::C2H2, 2, 20},  // no on-load tap changer communicating with the main tank
    {DgaGas::CO, 400, 600},
    {DgaGas::CO2, 3800, 14000},
}};
// This range stays outside TypicalRows, so the loops over that table compare C2H2 with 20, not
// 280; it is handed out only by its own accessor.
constexpr Iec60599Method::TypicalRange CommunicatingTapChangerAcetylene{DgaGas::C2H2, 60, 280};

// A ratio whose denominator is zero is infinite, or zero when both gases are.
double ratio(double numerator, double denominator) {
    if (denominator > 0.0) {
        return numerator / denominator;
    }
    // C2H4 5 over C2H6 0 becomes infinite and still satisfies above(4.0). Zero over zero must not
    // become NaN, which would fail every bounded interval; as 0 it fits the below() ones.
    return numerator > 0.0 ? Infinity : 0.0;
}

// C2H2/C2H4, CH4/H2, C2H4/C2H6; empty when a gas is missing or all are zero.
std::optional<std::array<double, 3>> ratiosOf(const DgaSample& sample) {
    // All five gases are required, even where a row accepts any value for one ratio, since the row
    // is not known yet.
    double total = 0.0;
    for (DgaGas gas : Iec60599Method::RatioGases()) {
        if (!sample.Has(gas)) {
            return std::nullopt;
        }
        total += sample.Value(gas);
    }
    if (total <= 0.0) {
        return std::nullopt;
    }
    return std::array<double, 3>{ratio(sample.Value(DgaGas::C2H2), sample.Value(DgaGas::C2H4)),
                                 ratio(sample.Value(DgaGas::CH4), sample.Value(DgaGas::H2)),
                                 ratio(sample.Value(DgaGas::C2H4), sample.Value(DgaGas::C2H6))};
}

QString ratioText(double value) {
    return std::isinf(value) ? QStringLiteral("∞") : DgaNumber::Text(value);
}
}  // namespace

Iec60599Method::Reading Iec60599Method::Evaluate(const DgaSample& sample, bool withReason) {
    Reading reading;
    // The short path builds no text but must give the same Code and AboveTypical as the long one.
    // The code shares CodeFor(), but the typical-value test is written in both aboveTypical() and
    // typicalReason(), so change them together.
    if (!withReason) {
        reading.Code = codeOf(sample);
        reading.AboveTypical = aboveTypical(sample);
        return reading;
    }
    // The code is written through the pointer; it stays empty when the ratios cannot be formed.
    const QString ratios = ratiosReason(sample, &reading.Code);
    const QString typical = typicalReason(sample, &reading.AboveTypical);
    reading.Reason = QStringLiteral("IEC 60599: %1; %2").arg(ratios, typical);
    return reading;
}

// Only the listed gases count, and a value equal to the limit does not exceed it: H2 at 150 is
// within, 151 is above. An empty list or absent gases give false.
bool Iec60599Method::AnyAboveTypical(const DgaSample& sample, const QList<DgaGas>& gases) {
    for (DgaGas gas : gases) {
        if (sample.Has(gas) && sample.Value(gas) > Typical(gas).High) {
            return true;
        }
    }
    return false;
}

const QList<DgaGas>& Iec60599Method::RatioGases() {
    static const QList<DgaGas> gases{DgaGas::H2, DgaGas::CH4, DgaGas::C2H6, DgaGas::C2H4,
                                     DgaGas::C2H2};
    return gases;
}

QString Iec60599Method::CodeFor(double c2h2ToC2h4, double ch4ToH2, double c2h4ToC2h6) {
    for (const CodeRow& row : CodeRows) {
        if (row.c2h2ToC2h4.contains(c2h2ToC2h4) && row.ch4ToH2.contains(ch4ToH2) &&
            row.c2h4ToC2h6.contains(c2h4ToC2h6)) {
            return QString::fromLatin1(row.code);
        }
    }
    // Gaps between the rows end here: ratios of 0.3, 2 and 2 have too much C2H2 for T2 and T3, too
    // much C2H4 for T1 and too much CH4 for D1 and D2.
    return QStringLiteral("ND");
}

Iec60599Method::TypicalRange Iec60599Method::Typical(DgaGas gas) {
    for (const TypicalRange& row : TypicalRows) {
        if (row.Gas == gas) {
            return row;
        }
    }
    // O2 and N2 have no row; an infinite upper end means that no value of theirs counts as above
    // typical.
    return {gas, 0.0, Infinity};
}

Iec60599Method::TypicalRange Iec60599Method::TypicalAcetyleneWithCommunicatingTapChanger() {
    return CommunicatingTapChangerAcetylene;
}

QString Iec60599Method::codeOf(const DgaSample& sample) {
    const auto ratios = ratiosOf(sample);
    return ratios ? CodeFor((*ratios)[0], (*ratios)[1], (*ratios)[2]) : QString();
}

// Checks every row of the table, CO and CO2 included, so it can be true while no ratio gas is
// above its limit.
bool Iec60599Method::aboveTypical(const DgaSample& sample) {
    for (const TypicalRange& row : TypicalRows) {
        if (sample.Has(row.Gas) && sample.Value(row.Gas) > row.High) {
            return true;
        }
    }
    return false;
}

QString Iec60599Method::ratiosReason(const DgaSample& sample, QString* code) {
    const std::optional<std::array<double, 3>> ratios = ratiosOf(sample);
    if (!ratios) {
        return QStringLiteral("razões sem diagnóstico (gás não medido ou todos nulos)");
    }
    // The three values keep the order of ratiosOf(), which is also that of CodeFor()'s parameters;
    // for ratios of 0.05, 1.5 and 2 the code is T2.
    const auto [r1, r2, r5] = *ratios;
    *code = CodeFor(r1, r2, r5);
    return QStringLiteral("C2H2/C2H4 = %1, CH4/H2 = %2, C2H4/C2H6 = %3: %4")
        .arg(ratioText(r1), ratioText(r2), ratioText(r5), *code);
}

// Collects every gas above its limit instead of stopping at the first, because the reason names
// them all; the flag is then simply whether the list has entries.
QString Iec60599Method::typicalReason(const DgaSample& sample, bool* above) {
    QStringList exceeded;
    for (const TypicalRange& row : TypicalRows) {
        if (sample.Has(row.Gas) && sample.Value(row.Gas) > row.High) {
            exceeded.append(QStringLiteral("%1 = %2 > %3")
                                .arg(QString::fromLatin1(DgaSample::Name(row.Gas)),
                                     DgaNumber::Text(sample.Value(row.Gas)),
                                     DgaNumber::Text(row.High)));
        }
    }
    *above = !exceeded.isEmpty();
    const QString limits = QStringLiteral(
        "valores típicos 90 % (extremo superior de cada faixa; C2H2 sem comutador sob carga "
        "comunicante)");
    if (exceeded.isEmpty()) {
        return QStringLiteral("nenhum gás acima dos %1").arg(limits);
    }
    return QStringLiteral("acima dos %1: %2").arg(limits, exceeded.join(QStringLiteral(", ")));
}
