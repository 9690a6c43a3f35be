#pragma once

#include "sync/ProcessingStatement.h"
#include "sync/StagedRow.h"

#include <QList>
#include <QString>

class DatabaseConnection;

// The rows another staging table holds for each staged sample, read in one pass beside the walk
// over the samples rather than by a statement per sample. The statement starts from the staged
// samples numbered in their own order (column OCCURRENCE, as the walk numbers them) and joins the
// other table's rows to each (a left join, so every sample has at least one row); a column that
// a joined row always fills tells a sample's rows from a sample without any.
class StagedSampleRows {
public:
    StagedSampleRows(DatabaseConnection* connection, const QString& sql, QString filledColumn);

    // Runs the statement; before the walk's first sample.
    void Open();
    // The rows of the sample of this occurrence, in the order the table's index gives them. The
    // samples are asked for in their order; those passed over are left behind.
    QList<StagedRow> Take(qint64 occurrence);

private:
    qint64 currentOccurrence() const;

    ProcessingStatement m_statement;
    QString m_filledColumn;
    bool m_atRow = false;
};
