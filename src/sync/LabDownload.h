#pragma once

#include <QString>
#include <QStringList>

class Field;
class Query;
class ProcessingReporter;

// The download of new results: marks the client's released, not yet downloaded reports on the
// laboratory's server under this workstation's signature, copies the marked rows into the local
// staging tables as "Delete from" / "Insert into" statements, runs the staging processing and
// removes the marks again.
class LabDownload {
public:
    // Time spent in each stage of the last run, in milliseconds.
    struct Timings {
        qint64 RemoteReads = 0;
        qint64 StagingWrites = 0;
        qint64 Processing = 0;
    };

    LabDownload(int clientCode, ProcessingReporter& reporter, QStringList& errorList);

    // The whole download and processing. A failure is thrown after the marks were removed and
    // the collected row errors shown.
    void DownloadNewResults();

    // Replaces the staging table's rows by the query's rows, one bound insert per row (see
    // StagingWriter); a row that the local database rejects, or that holds a number that is no
    // measurement, is added to the error list and the copy goes on.
    void CopyToStaging(Query& query, const QString& table);

    // The SQL literal of the current value of a field.
    static QString FieldToSql(const Field& field);
    // A number as the Brazilian number text of at most 15 significant digits (exponent form
    // below 0.00001 and from 1E15).
    static QString BrazilianNumber(double value);
    // Whether an entry of the error list is a warning ("Aviso: ..."), not a rejected row.
    static bool IsWarning(const QString& entry);
    // The insert statement of the query's current row.
    static QString InsertStatement(const Query& query, const QString& table);

    const Timings& LastTimings() const { return m_timings; }
    // Whether the last run found anything new.
    bool FoundNewResults() const { return m_foundNew; }

private:
    void startTask(const QString& text);
    void removeMarks();
    bool markNewReports();
    enum class SubTasks { None, UpdateOnly, TransferAndUpdate };
    void copyTask(const QString& task, SubTasks subTasks, const QString& sql, const QString& table);
    void process();

    int m_clientCode;
    ProcessingReporter& m_reporter;
    QStringList& m_errors;
    QString m_sessionId;
    Timings m_timings;
    bool m_foundNew = false;
};
