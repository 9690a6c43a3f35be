#pragma once

#include "sync/ProgressSink.h"

#include <QString>
#include <QStringList>

class StagingProcessor;

// Where an online update shows its work: the wizard with its progress window, or the console of
// the unattended command. The remote log lines are written by the update itself.
class ProcessingReporter {
public:
    virtual ~ProcessingReporter() = default;

    // A main task starts (after its log line was written).
    virtual void TaskStarted(const QString& text) = 0;
    // A sub-task of the current task starts.
    virtual void SubTaskStarted(const QString& text) = 0;
    // The bar of the current task: one step per staging row; may be an empty sink.
    virtual ProgressSink TaskProgress() = 0;
    // The bar of the current task goes back to position 0.
    virtual void ResetTaskProgress() = 0;
    // Every transfer is done; the processing comes next.
    virtual void TransfersDone() = 0;
    // Attaches the processing's events and progress before it runs.
    virtual void PrepareProcessing(StagingProcessor& sync) = 0;
    // The collected errors of a run, shown together at its end.
    virtual void ShowErrors(const QStringList& errors) = 0;
};
