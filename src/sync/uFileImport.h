#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class TImportFileReader;

// The import of a laboratory file: every line of the file is executed as it stands on the local
// database (filling the staging tables), then the staging processing runs with ReplaceExisting
// set. Used by the import window and by the command line.
//
// The lines run in one transaction, committed at the end and on every failure path; a line that
// the database rejects is undone alone, logged as "ERRO: " and the import goes on.
//
// A stop signal (SIGINT, SIGTERM; see TStopSignals) ends the import between two lines, undoing
// the lines not yet committed and processing nothing, or between two samples of the processing,
// keeping the samples stored before: nothing is stored half.
class TFileImport : public QObject {
    Q_OBJECT

public:
    explicit TFileImport(QObject* parent = nullptr);

    // Imports the file. Returns false when it cannot be opened (see OpenFailureText; both
    // counters are 0). A failure while reading the file or in the processing is thrown once the
    // counters and the log are complete; lines executed before it stay in the database.
    bool Execute(const QString& fileName);

    int LineCount() const { return m_lineCount; }
    int ProcessedCount() const { return m_processedCount; }
    // One "ERRO: " entry per rejected line.
    const QStringList& Log() const { return m_log; }
    // The closing summary, shown in every case.
    QString SummaryText() const;
    // "Não foi possível importar arquivo. Erro I/O: " and the system's error code; empty when the
    // file was opened.
    const QString& OpenFailureText() const { return m_openFailure; }
    // The signal that stopped the import, 0 when it was not stopped; StopText says where.
    int StoppedBy() const { return m_stoppedBy; }
    const QString& StopText() const { return m_stopText; }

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

private:
    void countLines(TImportFileReader& reader);
    void executeLines(TImportFileReader& reader);
    void executeLine(const QString& statement);
    void addLog(const QString& message);
    void runProcessing();
    void stopIfSignalled(const QString& where);

    int m_lineCount = 0;
    int m_processedCount = 0;
    QStringList m_log;
    QString m_openFailure;
    int m_stoppedBy = 0;
    QString m_stopText;
};
