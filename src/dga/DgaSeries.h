#pragma once

#include "dga/DgaSample.h"

#include <QDate>
#include <QList>

#include <array>

// The results of one equipment in date order, ordered once, and for a result of a given date the
// earlier results that its IEEE reading uses: those of the rate window (the 24 months before it)
// and, for each gas, the latest earlier result that has the gas. Reading every result of a long
// history this way costs the window, not the whole history, per result.
class DgaSeries {
public:
    // Results without a date are left out; results of one date keep their order.
    explicit DgaSeries(QList<DgaSample> samples = {});

    const QList<DgaSample>& Samples() const { return m_samples; }
    // The earlier results (dated before `date`) that a reading of that date uses, in date order.
    QList<DgaSample> EarlierThan(const QDate& date) const;

    static constexpr int WindowMonths = 24;

private:
    qsizetype firstOnOrAfter(const QDate& date) const;

    QList<DgaSample> m_samples;
    // For each gas and each position, the position of the latest result up to it that has the
    // gas, or -1.
    std::array<QList<qsizetype>, DgaGasCount> m_latestWith;
};
