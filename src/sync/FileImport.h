#pragma once

#include "sync/DeliveryDigest.h"

#include <QObject>
#include <QString>
#include <QStringList>

class ImportFileReader;
class StagingInserts;

// The import of a laboratory file: every line of the file that is one of the laboratory's forms on
// a staging table (see ImportStatement) is executed as it stands on the local database, then the
// staging processing runs with ReplaceExisting set. Any other line is refused and logged. Used by
// the import window and by the command line.
//
// The lines run in one transaction, committed at the end and on every failure path; a line that
// the database rejects is undone alone, logged as "ERRO: " and the import goes on.
//
// A stop signal (SIGINT, SIGTERM; see StopSignals) ends the import between two lines, undoing
// the lines not yet committed and processing nothing, or between two samples of the processing,
// keeping the samples stored before: nothing is stored half.
class FileImport : public QObject {
    Q_OBJECT

public:
    explicit FileImport(QObject* parent = nullptr);

    // Imports the file. Returns false when it cannot be opened (see OpenFailureText; both
    // counters are 0). A failure while reading the file or in the processing is thrown once the
    // counters and the log are complete; lines executed before it stay in the database.
    bool Execute(const QString& fileName);

    int LineCount() const { return m_lineCount; }
    int ProcessedCount() const { return m_processedCount; }
    // One "ERRO: " entry per rejected line ("ERRO: linha N: ...") and per row the processing
    // refused.
    const QStringList& Log() const { return m_log; }
    int RejectedLines() const { return m_rejectedLines; }
    int RejectedRows() const { return m_rejectedRows; }
    // Whether the processing ran to its end.
    bool Completed() const { return m_completed; }
    // The closing summary, shown in every case: "Processamento concluído." only when the
    // processing completed, then the counts.
    QString SummaryText() const;
    // "Não foi possível importar arquivo. " and why ("Arquivo não encontrado: ..."); empty when
    // the file was opened.
    const QString& OpenFailureText() const { return m_openFailure; }
    // Asks the running import to stop at its next stopping point (between two lines or two
    // samples), as a stop signal does; StopText then says where it stopped and what was kept.
    void RequestCancel() { m_cancelRequested = true; }
    // The user cancelled the import (not a stop signal).
    bool Cancelled() const { return m_cancelled; }
    // The signal that stopped the import, 0 when it was not stopped; StopText says where.
    int StoppedBy() const { return m_stoppedBy; }
    const QString& StopText() const { return m_stopText; }
    // What changed with the file's delivery (empty until its processing ran).
    const DeliveryDigest& Digest() const { return m_digest; }

signals:
    // The line progress: position 0 and maximum LineCount before the lines and after them,
    // then one step per line.
    void ProgressChanged(int position, int maximum);
    // The processing's progress: position 0 and the number of samples, then one step per sample.
    void SampleProgressChanged(int position, int maximum);
    void LogEntryAdded(const QString& entry);
    // The processing's current step, as the window's label shows it: the step text, or the step
    // and sub-step texts joined by ":".
    void StepChanged(const QString& text);
    void SubStepChanged(const QString& text);
    // What a processed sample brought ("Amostra 24001: ...").
    void SampleProcessed(const QString& text);

private:
    void countLines(ImportFileReader& reader);
    void executeLines(ImportFileReader& reader);
    void executeLine(StagingInserts& inserts, const QString& statement, int lineNumber);
    void addLog(const QString& message);
    void runProcessing();
    void stopIfSignalled(const QString& where);

    DeliveryDigest m_digest;
    int m_lineCount = 0;
    int m_processedCount = 0;
    int m_rejectedLines = 0;
    int m_rejectedRows = 0;
    bool m_completed = false;
    QStringList m_log;
    QString m_openFailure;
    int m_stoppedBy = 0;
    QString m_stopText;
    bool m_cancelRequested = false;
    bool m_cancelled = false;
};
