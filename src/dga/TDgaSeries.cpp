#include "dga/TDgaSeries.h"

#include <algorithm>

TDgaSeries::TDgaSeries(QList<TDgaSample> samples) {
    samples.removeIf([](const TDgaSample& sample) { return !sample.Date.isValid(); });
    std::stable_sort(samples.begin(), samples.end(),
                     [](const TDgaSample& a, const TDgaSample& b) { return a.Date < b.Date; });
    m_samples = std::move(samples);
    for (int g = 0; g < DgaGasCount; ++g) {
        QList<qsizetype>& latest = m_latestWith[g];
        latest.reserve(m_samples.size());
        qsizetype last = -1;
        for (qsizetype i = 0; i < m_samples.size(); ++i) {
            if (m_samples.at(i).Has(static_cast<TDgaGas>(g))) {
                last = i;
            }
            latest.append(last);
        }
    }
}

qsizetype TDgaSeries::firstOnOrAfter(const QDate& date) const {
    const auto it = std::lower_bound(
        m_samples.cbegin(), m_samples.cend(), date,
        [](const TDgaSample& sample, const QDate& value) { return sample.Date < value; });
    return it - m_samples.cbegin();
}

QList<TDgaSample> TDgaSeries::EarlierThan(const QDate& date) const {
    if (!date.isValid()) {
        return {};
    }
    const qsizetype end = firstOnOrAfter(date);
    const qsizetype windowStart = firstOnOrAfter(date.addMonths(-WindowMonths));
    QList<qsizetype> positions;
    if (end > 0) {
        for (const QList<qsizetype>& latest : m_latestWith) {
            const qsizetype position = latest.at(end - 1);
            if (position >= 0 && position < windowStart) {
                positions.append(position);
            }
        }
    }
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    QList<TDgaSample> earlier;
    earlier.reserve(positions.size() + (end - windowStart));
    for (const qsizetype position : positions) {
        earlier.append(m_samples.at(position));
    }
    for (qsizetype i = windowStart; i < end; ++i) {
        earlier.append(m_samples.at(i));
    }
    return earlier;
}
