#pragma once

#include "dga/TDgaSample.h"
#include "dga/TIeeeTables.h"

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
class TIeeeStatus {
public:
    struct Result {
        int Status = 0;
        QString Reason;
        TIeeeTables::Oxygen Oxygen = TIeeeTables::Oxygen::Above02;
        TIeeeTables::AgeBand Age = TIeeeTables::AgeBand::Unknown;
    };

    // `earlier` holds the equipment's other results; only those dated before `current` count.
    // Without the reason only the status is computed (the grids' case).
    static Result Evaluate(const TDgaSample& current, const QList<TDgaSample>& earlier,
                           std::optional<int> age, bool withReason = true);

    // The least-squares slope of the gas over the samples, in µL/L per year; empty with fewer
    // than three distinct dates.
    static std::optional<double> RatePerYear(const QList<TDgaSample>& samples, TDgaGas gas);

    // The rate of increase of a gas up to `current` over the samples of the rate window (the 24
    // months before it) and its Table 4 limit; empty without three dates over four months.
    struct Rate {
        double PerYear = 0.0;
        double Limit = 0.0;
        int Samples = 0;
        TIeeeTables::RateWindow Window = TIeeeTables::RateWindow::From4To9Months;
    };
    // `before` holds results dated before `current`, in date order.
    static std::optional<Rate> RateOf(TDgaGas gas, const TDgaSample& current,
                                      const QList<TDgaSample>& before, TIeeeTables::Oxygen oxygen);
    // The column of the tables the sample's O2/N2 ratio chooses.
    static TIeeeTables::Oxygen OxygenOf(const TDgaSample& sample);
    // The results dated before `current`, in date order.
    static QList<TDgaSample> Before(const TDgaSample& current, const QList<TDgaSample>& earlier);

private:
    using SampleRefs = QVarLengthArray<const TDgaSample*, 16>;

    struct GasFinding {
        int status = 1;
        QStringList reasons;
        bool askConfirmation = false;
    };

    static TIeeeTables::Oxygen oxygenOf(const TDgaSample& sample, QString* note);
    static GasFinding evaluateGas(TDgaGas gas, const TDgaSample& current,
                                  const QList<TDgaSample>& before, TIeeeTables::Oxygen oxygen,
                                  TIeeeTables::AgeBand age, bool withReason);
    static std::optional<QString> changeBeyondTable3(TDgaGas gas, const TDgaSample& current,
                                                     const QList<TDgaSample>& before,
                                                     TIeeeTables::Oxygen oxygen, bool withReason);
    static std::optional<QString> rateBeyondTable4(TDgaGas gas, const TDgaSample& current,
                                                   const QList<TDgaSample>& before,
                                                   TIeeeTables::Oxygen oxygen, bool withReason);
    static std::optional<double> slopePerYear(const SampleRefs& samples, TDgaGas gas);
};
