#pragma once

#include "sync/TProgressSink.h"

#include <QString>

#include <functional>

// The staging processing: turns the batch held in the local staging tables into rows of the
// result tables. Made for one run: set the members, call Execute once, release it.
//
// The run works in one transaction of its own with a savepoint per staged sample, so a sample is
// stored whole or not at all: a failing statement rolls back what its sample created, keeps every
// sample stored before it, and ends the run with the database's message.
class TSync {
public:
    using Event = std::function<void(TSync&)>;

    // Deletes the stored samples that are in the staging batch before processing.
    bool ReplaceExisting = false;
    // Advanced once per staged sample; may be absent.
    TProgressSink ProgressBar;
    // Fired after every change of StepText / SubStepText.
    Event OnStep;
    Event OnSubStep;

    const QString& StepText() const { return m_stepText; }
    void SetStepText(const QString& text);
    const QString& SubStepText() const { return m_subStepText; }
    void SetSubStepText(const QString& text);
    // The staging clienteid of the sample being processed.
    const QString& CurrentClient() const { return m_currentClient; }

    void Execute();

private:
    class Run;

    QString m_stepText;
    QString m_subStepText;
    QString m_currentClient;
};
