#include "dga/IeeeTables.h"

namespace {
using Oxygen = IeeeTables::Oxygen;
using AgeBand = IeeeTables::AgeBand;
using RateWindow = IeeeTables::RateWindow;

// Every figure below is the guide's as at least two independent public transcriptions of its
// tables give it alike; where transcriptions disagree, the cell says which reading is kept.

// One row of Table 1 or 2: a gas in one O2/N2 column, by age band (unknown, 1-9, 10-30, >30).
struct LevelRow {
    DgaGas gas;
    Oxygen oxygen;
    std::array<double, 4> byAge;
};

// Table 1: 90th percentile gas levels (µL/L).
constexpr LevelRow Table1Rows[] = {
    {DgaGas::H2, Oxygen::AtMost02, {80, 75, 75, 100}},
    {DgaGas::CH4, Oxygen::AtMost02, {90, 45, 90, 110}},
    {DgaGas::C2H6, Oxygen::AtMost02, {90, 30, 90, 150}},
    {DgaGas::C2H4, Oxygen::AtMost02, {50, 20, 50, 90}},
    {DgaGas::C2H2, Oxygen::AtMost02, {1, 1, 1, 1}},
    {DgaGas::CO, Oxygen::AtMost02, {900, 900, 900, 900}},
    {DgaGas::CO2, Oxygen::AtMost02, {9000, 5000, 10000, 10000}},
    {DgaGas::H2, Oxygen::Above02, {40, 40, 40, 40}},
    {DgaGas::CH4, Oxygen::Above02, {20, 20, 20, 20}},
    {DgaGas::C2H6, Oxygen::Above02, {15, 15, 15, 15}},
    {DgaGas::C2H4, Oxygen::Above02, {50, 25, 60, 60}},
    {DgaGas::C2H2, Oxygen::Above02, {2, 2, 2, 2}},
    {DgaGas::CO, Oxygen::Above02, {500, 500, 500, 500}},
    {DgaGas::CO2, Oxygen::Above02, {5000, 3500, 5500, 5500}},
};

// Table 2: 95th percentile gas levels (µL/L).
constexpr LevelRow Table2Rows[] = {
    {DgaGas::H2, Oxygen::AtMost02, {200, 200, 200, 200}},
    {DgaGas::CH4, Oxygen::AtMost02, {150, 100, 150, 200}},
    {DgaGas::C2H6, Oxygen::AtMost02, {175, 70, 175, 250}},
    {DgaGas::C2H4, Oxygen::AtMost02, {100, 40, 95, 175}},
    {DgaGas::C2H2, Oxygen::AtMost02, {2, 2, 2, 4}},
    {DgaGas::CO, Oxygen::AtMost02, {1100, 1100, 1100, 1100}},
    {DgaGas::CO2, Oxygen::AtMost02, {12500, 7000, 14000, 14000}},
    {DgaGas::H2, Oxygen::Above02, {90, 90, 90, 90}},
    {DgaGas::CH4, Oxygen::Above02, {50, 60, 60, 30}},
    {DgaGas::C2H6, Oxygen::Above02, {40, 30, 40, 40}},
    {DgaGas::C2H4, Oxygen::Above02, {100, 80, 125, 125}},
    {DgaGas::C2H2, Oxygen::Above02, {7, 7, 7, 7}},
    {DgaGas::CO, Oxygen::Above02, {600, 600, 600, 600}},
    {DgaGas::CO2, Oxygen::Above02, {7000, 5000, 8000, 8000}},
};

// Tables 3 and 4 give acetylene as "any increase"; a change of more than 0.5 µL/L (half the usual
// reporting step) is read as an increase, so that rounding alone does not count.
constexpr double AnyAcetyleneIncrease = 0.5;

struct ChangeRow {
    DgaGas gas;
    double atMost02;
    double above02;
};

// Table 3: 95th percentile increase between consecutive samples (µL/L). Every cell as the
// guide's table is quoted by independent public transcriptions that agree (a utility's tables
// read from a scan of the guide, two open-source DGA tools); one transcription that gives CO 20
// and CO2 250 in the sealed column shifts those cells by one and is not followed.
constexpr ChangeRow Table3Rows[] = {
    {DgaGas::H2, 40, 25},
    {DgaGas::CH4, 30, 10},
    {DgaGas::C2H6, 25, 7},
    {DgaGas::C2H4, 20, 20},
    {DgaGas::C2H2, AnyAcetyleneIncrease, AnyAcetyleneIncrease},
    {DgaGas::CO, 250, 175},
    {DgaGas::CO2, 2500, 1750},
};

struct RateRow {
    DgaGas gas;
    RateWindow window;
    double atMost02;
    double above02;
};

// Table 4: 95th percentile rates of increase (µL/L per year), by span of the samples: the
// shorter span has the wider limits, since a slope over few months scatters more. Two
// independent transcriptions agree on every cell; one other swaps the O2/N2 columns (the sealed
// column is the higher one in Tables 1-3 and here) and one other gives different CO2 figures.
constexpr RateRow Table4Rows[] = {
    {DgaGas::H2, RateWindow::From4To9Months, 50, 25},
    {DgaGas::CH4, RateWindow::From4To9Months, 15, 4},
    {DgaGas::C2H6, RateWindow::From4To9Months, 15, 3},
    {DgaGas::C2H4, RateWindow::From4To9Months, 10, 7},
    {DgaGas::C2H2, RateWindow::From4To9Months, AnyAcetyleneIncrease, AnyAcetyleneIncrease},
    {DgaGas::CO, RateWindow::From4To9Months, 200, 100},
    {DgaGas::CO2, RateWindow::From4To9Months, 1750, 1000},
    {DgaGas::H2, RateWindow::From10To24Months, 20, 10},
    {DgaGas::CH4, RateWindow::From10To24Months, 10, 3},
    {DgaGas::C2H6, RateWindow::From10To24Months, 9, 2},
    {DgaGas::C2H4, RateWindow::From10To24Months, 7, 5},
    {DgaGas::C2H2, RateWindow::From10To24Months, AnyAcetyleneIncrease, AnyAcetyleneIncrease},
    {DgaGas::CO, RateWindow::From10To24Months, 100, 80},
    {DgaGas::CO2, RateWindow::From10To24Months, 1000, 800},
};

template <std::size_t N>
double levelOf(const LevelRow (&rows)[N], DgaGas gas, Oxygen oxygen, AgeBand age) {
    for (const LevelRow& row : rows) {
        if (row.gas == gas && row.oxygen == oxygen) {
            return row.byAge[static_cast<std::size_t>(age)];
        }
    }
    return 0.0;
}
}  // namespace

const std::array<DgaGas, 7>& IeeeTables::Gases() {
    static const std::array<DgaGas, 7> gases{DgaGas::H2,   DgaGas::CH4, DgaGas::C2H6, DgaGas::C2H4,
                                             DgaGas::C2H2, DgaGas::CO,  DgaGas::CO2};
    return gases;
}

double IeeeTables::Table1(DgaGas gas, Oxygen oxygen, AgeBand age) {
    return levelOf(Table1Rows, gas, oxygen, age);
}

double IeeeTables::Table2(DgaGas gas, Oxygen oxygen, AgeBand age) {
    return levelOf(Table2Rows, gas, oxygen, age);
}

double IeeeTables::Table3(DgaGas gas, Oxygen oxygen) {
    for (const ChangeRow& row : Table3Rows) {
        if (row.gas == gas) {
            return oxygen == Oxygen::AtMost02 ? row.atMost02 : row.above02;
        }
    }
    return 0.0;
}

double IeeeTables::Table4(DgaGas gas, Oxygen oxygen, RateWindow window) {
    for (const RateRow& row : Table4Rows) {
        if (row.gas == gas && row.window == window) {
            return oxygen == Oxygen::AtMost02 ? row.atMost02 : row.above02;
        }
    }
    return 0.0;
}

IeeeTables::AgeBand IeeeTables::BandOf(std::optional<int> age) {
    if (!age || *age < 0) {
        return AgeBand::Unknown;
    }
    if (*age <= 9) {
        return AgeBand::From1To9;
    }
    return *age <= 30 ? AgeBand::From10To30 : AgeBand::Over30;
}

QString IeeeTables::OxygenText(Oxygen oxygen) {
    return oxygen == Oxygen::AtMost02 ? QStringLiteral("O2/N2 ≤ 0,2")
                                      : QStringLiteral("O2/N2 > 0,2");
}

QString IeeeTables::AgeText(AgeBand age) {
    switch (age) {
        case AgeBand::From1To9:
            return QStringLiteral("idade 1-9 anos");
        case AgeBand::From10To30:
            return QStringLiteral("idade 10-30 anos");
        case AgeBand::Over30:
            return QStringLiteral("idade > 30 anos");
        case AgeBand::Unknown:
            break;
    }
    return QStringLiteral("idade desconhecida");
}

QString IeeeTables::WindowText(RateWindow window) {
    return window == RateWindow::From4To9Months ? QStringLiteral("4-9 meses")
                                                : QStringLiteral("10-24 meses");
}
