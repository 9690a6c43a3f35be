#pragma once

#include "dga/DgaSample.h"

#include <QString>

#include <array>
#include <optional>

// The gas norms of IEEE C57.104-2019, kept as data: Table 1 (90th percentile levels), Table 2
// (95th percentile levels), Table 3 (95th percentile increase between consecutive samples) and
// Table 4 (95th percentile rates of increase, µL/L per year).
class IeeeTables {
public:
    // The column chosen by the O2/N2 ratio of the sample.
    enum class Oxygen { AtMost02, Above02 };
    // The transformer's age in years: unknown, 1-9, 10-30, over 30.
    enum class AgeBand { Unknown, From1To9, From10To30, Over30 };
    // The span of the samples a rate is computed over.
    enum class RateWindow { From4To9Months, From10To24Months };

    // The gases the guide sets norms for, in table order.
    static const std::array<DgaGas, 7>& Gases();

    static double Table1(DgaGas gas, Oxygen oxygen, AgeBand age);
    static double Table2(DgaGas gas, Oxygen oxygen, AgeBand age);
    static double Table3(DgaGas gas, Oxygen oxygen);
    static double Table4(DgaGas gas, Oxygen oxygen, RateWindow window);

    // Age 0 (tested in its year of manufacture) reads as the youngest band; no age, or a
    // negative one (a manufacture year after the test), as unknown.
    static AgeBand BandOf(std::optional<int> age);

    // "O2/N2 ≤ 0,2", "idade 10-30 anos", "4-9 meses" as the reasons word them.
    static QString OxygenText(Oxygen oxygen);
    static QString AgeText(AgeBand age);
    static QString WindowText(RateWindow window);
};
