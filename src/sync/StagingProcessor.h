#pragma once

#include "sync/DeliveryDigest.h"
#include "sync/ProgressSink.h"
#include "sync/SampleOutcome.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The staging processing: turns the batch held in the local staging tables into rows of the
// result tables. Made for one run: set the members, call Execute once, release it.
//
// It works per report: every staged report and history entry not yet stored is stored, whether
// or not its sample is stored already. A stored sample and its stored reports are left as they
// are, unless ReplaceExisting is set: then the sample's row and the reports the batch carries
// take the batch's values. A stored report that the batch does not carry is never removed.
// Equipment belongs to a client: the same serial number under two clients is two equipment rows.
//
// The samples are stored in short transactions of their own (a batch of the samples of about
// 200 ms), with a savepoint per staged sample, so a sample is stored whole or not at all, and
// other workstations on the same database see the stored samples soon. A sample that conflicts
// with another workstation's writes (a lock conflict or deadlock, a row stored or changed by the
// other one meanwhile) is undone and tried again on what the database holds then; one that keeps
// conflicting is reported through OnRowRejected and left out. A value that its column cannot
// take (a text too long, a code that is no number, a missing criticality) refuses its sample, or
// its report, alone, naming the column in the user's words; so does a sample number stored for
// another equipment or client. A report whose sample line did not come is stored under the
// stored sample, or refused when there is none. Any other failing statement rolls back what its
// sample created, keeps every sample stored before it, and ends the run with the database's
// message.
class StagingProcessor {
public:
    using Event = std::function<void(StagingProcessor&)>;

    // Re-delivered samples and reports take the batch's values (the file import's corrections).
    bool ReplaceExisting = false;
    // Advanced once per staged sample; may be absent.
    ProgressSink ProgressBar;
    // Fired after every change of StepText / SubStepText.
    Event OnStep;
    Event OnSubStep;
    // Fired for each stored sample, with what it brought, once the batch that holds it has
    // committed: a sample told here is in the database, whatever happens to the run later.
    std::function<void(StagingProcessor&, const SampleOutcome&)> OnSampleProcessed;
    // Fired for each staged row that is refused (a value that is no measurement, a number from
    // 1E15 up, or that its column cannot take; a sample number of another equipment; a report
    // without its sample), with the sample, the report and the column.
    std::function<void(StagingProcessor&, const QString&)> OnRowRejected;
    // Fired once at the end of Execute (also when it fails), with the delivery's digest ready.
    Event OnDigest;

    const QString& StepText() const { return m_stepText; }
    void SetStepText(const QString& text);
    const QString& SubStepText() const { return m_subStepText; }
    void SetSubStepText(const QString& text);
    // The staging clienteid of the sample being processed.
    const QString& CurrentClient() const { return m_currentClient; }

    void Execute();

    // What each committed sample brought, in the order of the walk (the samples of the batches
    // committed before a failure, when Execute failed).
    const QList<SampleOutcome>& Outcomes() const { return m_outcomes; }
    // The rows rejected by the run, as OnRowRejected told them.
    const QStringList& Rejected() const { return m_rejected; }
    // What changed with the delivery: the samples committed by the run against the conditions
    // before it; after a failure, marked as interrupted (see DeliveryDigest::Interrupted).
    const DeliveryDigest& Digest() const { return m_digest; }

private:
    class Run;

    void sampleProcessed(const SampleOutcome& outcome);
    void batchCommitted();
    void batchUndone();
    void rowRejected(const QString& message);
    void takeDigestBefore();
    void finishDigest(bool interrupted);

    QString m_stepText;
    QString m_subStepText;
    QString m_currentClient;
    QList<SampleOutcome> m_outcomes;
    // The samples of the open batch: told once it commits, forgotten when it is rolled back.
    QList<SampleOutcome> m_uncommitted;
    QStringList m_rejected;
    DeliveryDigest m_digest;
    bool m_digestFailed = false;
};
