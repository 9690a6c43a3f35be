/*
 * Picks six gases and their rounded sum out of one sample, carrying the sample's date along; an
 * unmeasured gas stays not a number.
 */
#include "results/FleetKeyGases.h"

#include <cmath>
#include <limits>

namespace {
// Position here is the index into Values and Name, so reordering moves both; the sum takes the
// index after the last gas.
constexpr std::array<DgaGas, FleetKeyGases::Tdcg> kMeasured{
    DgaGas::H2, DgaGas::CH4, DgaGas::C2H2, DgaGas::C2H4, DgaGas::C2H6, DgaGas::CO};
}  // namespace

FleetKeyGases FleetKeyGases::Of(const DgaSample& sample) {
    FleetKeyGases gases;
    gases.Date = sample.Date;
    double total = 0.0;
    bool anyMeasured = false;
    for (int gas = 0; gas < Tdcg; ++gas) {
        const DgaGas measured = kMeasured.at(gas);
        gases.Values[gas] = sample.Has(measured) ? sample.Value(measured)
                                                 : std::numeric_limits<double>::quiet_NaN();
        // Unmeasured gases add zero, so a partly measured sample still gets a total.
        total += sample.ValueOrZero(measured);
        anyMeasured = anyMeasured || sample.Has(measured);
    }
    // To the hundredth: the sum of values of one decimal is not exact in binary.
    gases.Values[Tdcg] =
        anyMeasured ? std::round(total * 100.0) / 100.0 : std::numeric_limits<double>::quiet_NaN();
    return gases;
}

QString FleetKeyGases::Name(int gas) {
    return gas == Tdcg ? QStringLiteral("TDCG")
                       : QString::fromLatin1(DgaSample::Name(kMeasured.at(gas)));
}
