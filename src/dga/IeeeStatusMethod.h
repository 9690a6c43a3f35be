#pragma once

#include "dga/DgaSample.h"
#include "dga/IeeeTables.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>

#include <optional>

// The IEEE C57.104-2019 DGA status of one result (1, 2 or 3; 0 when no gas was measured) with
// its reason in words. Each gas gets a status from its level against Tables 1 and 2 and its
// change against Tables 3 and 4; the result takes the worst gas:
//   above Table 2                                   -> 3
//   above Table 1 with a change beyond Table 3 or 4 -> 3
//   above Table 1 (up to Table 2), no such change   -> 2
//   within Table 1 but a change beyond Table 3 or 4 -> 2, and a confirmation sample is asked for
//   within Table 1, no such change                  -> 1
class IeeeStatusMethod {
public:
    struct Result {
        int Status = 0;
        QString Reason;
        IeeeTables::Oxygen Oxygen = IeeeTables::Oxygen::Above02;
        IeeeTables::AgeBand Age = IeeeTables::AgeBand::Unknown;
        // The gas that set a status of 2 or 3 (the first in the tables' order of those that
        // reach it); none at status 0 or 1.
        std::optional<DgaGas> Gas;
    };

    // `earlier` holds the equipment's other results; only those dated before `current` count.
    // Without the reason only the status is computed (the grids' case).
    static Result Evaluate(const DgaSample& current, const QList<DgaSample>& earlier,
                           std::optional<int> age, bool withReason = true);

    // The least-squares slope of the gas over the samples, in µL/L per year; empty with fewer
    // than three distinct dates.
    static std::optional<double> RatePerYear(const QList<DgaSample>& samples, DgaGas gas);

    // The rate of increase of a gas up to `current` over the samples of the rate window (the 24
    // months before it) and its Table 4 limit; empty without three dates over four months.
    struct Rate {
        double PerYear = 0.0;
        double Limit = 0.0;
        int Samples = 0;
        IeeeTables::RateWindow Window = IeeeTables::RateWindow::From4To9Months;
    };
    // `before` holds results dated before `current`, in date order.
    static std::optional<Rate> RateOf(DgaGas gas, const DgaSample& current,
                                      const QList<DgaSample>& before, IeeeTables::Oxygen oxygen);
    // The column of the tables the sample's O2/N2 ratio chooses.
    static IeeeTables::Oxygen OxygenOf(const DgaSample& sample);
    // The results dated before `current`, in date order.
    static QList<DgaSample> Before(const DgaSample& current, const QList<DgaSample>& earlier);

private:
    using SampleRefs = QVarLengthArray<const DgaSample*, 16>;

    struct GasFinding {
        int status = 1;
        QStringList reasons;
        bool askConfirmation = false;
    };

    static IeeeTables::Oxygen oxygenOf(const DgaSample& sample, QString* note);
    static GasFinding evaluateGas(DgaGas gas, const DgaSample& current,
                                  const QList<DgaSample>& before, IeeeTables::Oxygen oxygen,
                                  IeeeTables::AgeBand age, bool withReason);
    static std::optional<QString> changeBeyondTable3(DgaGas gas, const DgaSample& current,
                                                     const QList<DgaSample>& before,
                                                     IeeeTables::Oxygen oxygen, bool withReason);
    static std::optional<QString> rateBeyondTable4(DgaGas gas, const DgaSample& current,
                                                   const QList<DgaSample>& before,
                                                   IeeeTables::Oxygen oxygen, bool withReason);
    static std::optional<double> slopePerYear(const SampleRefs& samples, DgaGas gas);
};
