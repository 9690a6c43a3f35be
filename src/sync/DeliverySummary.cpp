/*
 * Counts samples and reports as each outcome is added and builds the closing message from the
 * totals. That message goes by the sample count alone, so zero reports still give the three-line
 * form.
 */
#include "sync/DeliverySummary.h"

#include "sync/SampleOutcome.h"

void DeliverySummary::Add(const SampleOutcome& outcome) {
    ++m_samples;
    m_lines << outcome.Text();
    // Added and replaced reports count alike: one added and two replaced raise the total by 3.
    m_chromatographies += static_cast<int>(outcome.AddedChromatography.size() +
                                           outcome.ReplacedChromatography.size());
    m_physicoChemicals += static_cast<int>(outcome.AddedPhysicoChemical.size() +
                                           outcome.ReplacedPhysicoChemical.size());
}

QString DeliverySummary::Text() const {
    if (m_samples == 0) {
        return QStringLiteral("Nenhum ensaio novo recebido.");
    }
    return QStringLiteral("Amostras recebidas: %1\nCromatografias: %2\nFísico-químicos: %3")
        .arg(m_samples)
        .arg(m_chromatographies)
        .arg(m_physicoChemicals);
}
