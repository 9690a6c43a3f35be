#pragma once

#include "dga/DgaSample.h"

#include <QDate>
#include <QString>

#include <array>
#include <cmath>

// The key gases of one chromatography result in ppm: H2, CH4, C2H2, C2H4, C2H6, CO and the total
// of the combustible ones (TDCG); not a number where the gas was not measured.
struct FleetKeyGases {
    static constexpr int Count = 7;
    static constexpr int Tdcg = 6;

    QDate Date;
    std::array<double, Count> Values{};

    static FleetKeyGases Of(const DgaSample& sample);
    // "H2", ..., "CO", "TDCG".
    static QString Name(int gas);
    bool Has(int gas) const { return !std::isnan(Values.at(gas)); }
};
