/*
 * Sorts one equipment's results by date once and indexes, per gas, the latest result holding it,
 * so that a query needs two binary searches and one lookup per gas. The searches and the index
 * both rest on the order the constructor sets, so m_samples and m_latestWith must change together.
 */
#include "dga/DgaSeries.h"

#include <algorithm>

DgaSeries::DgaSeries(QList<DgaSample> samples) {
    samples.removeIf([](const DgaSample& sample) { return !sample.Date.isValid(); });
    std::stable_sort(samples.begin(), samples.end(),
                     [](const DgaSample& a, const DgaSample& b) { return a.Date < b.Date; });
    m_samples = std::move(samples);
    for (int g = 0; g < DgaGasCount; ++g) {
        QList<qsizetype>& latest = m_latestWith[g];
        latest.reserve(m_samples.size());
        qsizetype last = -1;
        for (qsizetype i = 0; i < m_samples.size(); ++i) {
            if (m_samples.at(i).Has(static_cast<DgaGas>(g))) {
                last = i;
            }
            latest.append(last);
        }
    }
}

qsizetype DgaSeries::firstOnOrAfter(const QDate& date) const {
    const auto it = std::lower_bound(
        m_samples.cbegin(), m_samples.cend(), date,
        [](const DgaSample& sample, const QDate& value) { return sample.Date < value; });
    return it - m_samples.cbegin();
}

QList<DgaSample> DgaSeries::EarlierThan(const QDate& date) const {
    if (!date.isValid()) {
        return {};
    }
    // `end` is exclusive, so results dated on `date` itself are left out.
    const qsizetype end = firstOnOrAfter(date);
    const qsizetype windowStart = firstOnOrAfter(date.addMonths(-WindowMonths));
    QList<qsizetype> positions;
    if (end > 0) {
        for (const QList<qsizetype>& latest : m_latestWith) {
            // A latest result at or after windowStart is skipped because the last loop appends the
            // whole window; it would otherwise appear twice.
            const qsizetype position = latest.at(end - 1);
            if (position >= 0 && position < windowStart) {
                positions.append(position);
            }
        }
    }
    // One old result may be the latest for several gases; std::unique drops only adjacent repeats,
    // hence the sort first.
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    QList<DgaSample> earlier;
    earlier.reserve(positions.size() + (end - windowStart));
    for (const qsizetype position : positions) {
        earlier.append(m_samples.at(position));
    }
    for (qsizetype i = windowStart; i < end; ++i) {
        earlier.append(m_samples.at(i));
    }
    return earlier;
}
