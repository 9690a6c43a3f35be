/*
 * Keeps one row read ahead of the sample walk: Open loads the first, and Take moves on until the
 * occurrence passes the one asked for, leaving that row for the next call.
 */
#include "sync/StagedSampleRows.h"

StagedSampleRows::StagedSampleRows(DatabaseConnection* connection, const QString& sql,
                                   QString filledColumn)
    : m_statement(connection, sql), m_filledColumn(std::move(filledColumn)) {}

void StagedSampleRows::Open() {
    m_statement.Exec();
    m_atRow = m_statement.Next();
}

qint64 StagedSampleRows::currentOccurrence() const {
    return m_statement.Value(QStringLiteral("occurrence")).toLongLong();
}

QList<StagedRow> StagedSampleRows::Take(qint64 occurrence) {
    while (m_atRow && currentOccurrence() < occurrence) {
        m_atRow = m_statement.Next();
    }
    QList<StagedRow> rows;
    while (m_atRow && currentOccurrence() == occurrence) {
        // The left join's filler row is consumed but not returned.
        if (!m_statement.Value(m_filledColumn).isNull()) {
            rows << m_statement.Row();
        }
        m_atRow = m_statement.Next();
    }
    return rows;
}
