#pragma once

#include <QString>
#include <QStringList>

// What the staging processing did with one staged sample: whether the sample row was stored,
// replaced or left as it was, and which reports and history entries it added or replaced.
class SampleOutcome {
public:
    enum class SampleState { Stored, Replaced, Kept };

    int Sample = 0;
    int Client = 0;
    QString Serial;  // the equipment's serial number, trimmed
    SampleState State = SampleState::Kept;
    QStringList AddedChromatography;
    QStringList ReplacedChromatography;
    QStringList AddedPhysicoChemical;
    QStringList ReplacedPhysicoChemical;
    int AddedHistory = 0;

    // True when the sample brought anything into the result tables.
    bool ChangedAnything() const;
    // One line for the progress window and the console, e.g.
    // "Amostra 24005: cromatografia CR-9B/2026 adicionada".
    QString Text() const;
};
