// Reads 40,000 dissolved-gas results, each with the earlier results of its equipment, with every
// interpretation method, and prints the time taken.
#include "dga/DgaInterpreter.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <cstdio>

namespace {
constexpr int Equipments = 4000;
constexpr int ResultsPerEquipment = 10;

// Each gas is drawn evenly from zero up to, but not including, its limit; nitrogen alone has a
// floor and lies between 40,000 and 70,000. The order of the draws decides which value each gas
// gets from the generator.
DgaSample randomSample(QRandomGenerator& random, const QDate& date) {
    DgaSample sample;
    sample.Date = date;
    const auto gas = [&random](double high) { return random.bounded(high); };
    sample.Set(DgaGas::H2, gas(300));
    sample.Set(DgaGas::CH4, gas(200));
    sample.Set(DgaGas::C2H6, gas(150));
    sample.Set(DgaGas::C2H4, gas(150));
    sample.Set(DgaGas::C2H2, gas(10));
    sample.Set(DgaGas::CO, gas(1200));
    sample.Set(DgaGas::CO2, gas(15000));
    sample.Set(DgaGas::O2, gas(25000));
    sample.Set(DgaGas::N2, 40000 + gas(30000));
    return sample;
}
}  // namespace

int main() {
    // A fixed seed gives the same samples on every run, so the counts printed at the end can be
    // compared between builds.
    QRandomGenerator random(14);
    QList<QList<DgaSample>> histories;
    for (int e = 0; e < Equipments; ++e) {
        QList<DgaSample> history;
        for (int r = 0; r < ResultsPerEquipment; ++r) {
            // Results of one equipment are six months apart, and the start shifts by up to four
            // months: equipment 7, result 3 is 20 months on, 15 September 2016.
            history.append(randomSample(random, QDate(2015, 1, 15).addMonths(r * 6 + e % 5)));
        }
        histories.append(history);
    }
    const int results = Equipments * ResultsPerEquipment;
    std::printf("results read: %d (%d equipment x %d results, each with its history)\n", results,
                Equipments, ResultsPerEquipment);
    for (const bool withReasons : {false, true}) {
        // The time includes filling the Input, not just the reading. The samples were made
        // beforehand and both passes use the same ones.
        QElapsedTimer timer;
        timer.start();
        int status3 = 0;
        int disagreements = 0;
        for (const QList<DgaSample>& history : histories) {
            for (const DgaSample& sample : history) {
                DgaInterpreter::Input input;
                input.Current = sample;
                input.Earlier = history;
                input.ManufactureYear = 1995;
                input.Fluid = QStringLiteral("Óleo Mineral");
                input.LabCriticality = 1;
                input.WithReasons = withReasons;
                const DgaReading reading = DgaInterpreter::Read(input);
                status3 += reading.IeeeStatus == 3 ? 1 : 0;
                disagreements += reading.Disagreement ? 1 : 0;
            }
        }
        const double ms = timer.nsecsElapsed() / 1e6;
        // Milliseconds times 1,000 over the number of results gives microseconds each: 800 ms for
        // 40,000 results is 20 us.
        std::printf("%s: total %.1f ms, per result %.1f us (status 3: %d, disagreements: %d)\n",
                    withReasons ? "codes and reasons (detail, --dga)" : "codes only (grid)", ms,
                    ms * 1000.0 / results, status3, disagreements);
    }
    return 0;
}
