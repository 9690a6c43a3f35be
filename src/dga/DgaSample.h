#pragma once

#include <QDate>

#include <array>
#include <cmath>
#include <limits>

// The gases of one chromatography result, in µL/L.
enum class DgaGas { H2, CH4, C2H6, C2H4, C2H2, CO, CO2, O2, N2 };
inline constexpr int DgaGasCount = 9;

// One dissolved-gas result: its test date and its gases. A gas that was not measured, or whose
// value cannot be a concentration (negative, not a number, beyond one million µL/L), is absent.
class DgaSample {
public:
    // Nothing above 100 % of the oil volume can be a dissolved gas.
    static constexpr double MaxConcentration = 1e6;

    QDate Date;

    bool Has(DgaGas gas) const { return !std::isnan(m_values[index(gas)]); }
    // Not a number when absent.
    double Value(DgaGas gas) const { return m_values[index(gas)]; }
    // Absent gases read as zero, for the shares of the graphical methods.
    double ValueOrZero(DgaGas gas) const { return Has(gas) ? Value(gas) : 0.0; }

    // Keeps only values that can be concentrations; returns whether the value was kept.
    bool Set(DgaGas gas, double value) {
        const bool valid = std::isfinite(value) && value >= 0.0 && value <= MaxConcentration;
        m_values[index(gas)] = valid ? value : std::numeric_limits<double>::quiet_NaN();
        return valid;
    }
    void Clear(DgaGas gas) { m_values[index(gas)] = std::numeric_limits<double>::quiet_NaN(); }

    static const char* Name(DgaGas gas) {
        static const char* const names[DgaGasCount] = {"H2", "CH4", "C2H6", "C2H4", "C2H2",
                                                       "CO", "CO2", "O2",   "N2"};
        return names[index(gas)];
    }

private:
    static int index(DgaGas gas) { return static_cast<int>(gas); }

    std::array<double, DgaGasCount> m_values{
        std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::quiet_NaN()};
};
