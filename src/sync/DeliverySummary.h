#pragma once

#include <QString>
#include <QStringList>

class SampleOutcome;

// What one delivery brought, counted over the processed samples: the samples and the reports of
// each kind that entered the local database.
class DeliverySummary {
public:
    void Add(const SampleOutcome& outcome);

    int Samples() const { return m_samples; }
    int Chromatographies() const { return m_chromatographies; }
    int PhysicoChemicals() const { return m_physicoChemicals; }

    // "Amostras recebidas: 3\nCromatografias: 2\nFísico-químicos: 1", or
    // "Nenhum ensaio novo recebido." when nothing arrived.
    QString Text() const;
    // What each sample brought, in the order processed: the lines --sync prints
    // ("Amostra 24005: amostra nova; cromatografia CR-9B/2026 adicionada").
    const QStringList& Lines() const { return m_lines; }

private:
    int m_samples = 0;
    int m_chromatographies = 0;
    int m_physicoChemicals = 0;
    QStringList m_lines;
};
