/*
 * Wraps one prepared SQL statement that is bound, executed and read repeatedly. The constructor
 * turns named parameters into positions, Bind fills those positions, Exec runs the statement, and
 * Next has to return true before Value or Row can read a row. Failures of prepare, execution and
 * fetching all end in the same method, which throws.
 */
#include "sync/ProcessingStatement.h"

#include "platform/AppError.h"
#include "platform/DatabaseConnection.h"
#include "platform/SqlText.h"

#include <QSqlError>
#include <QSqlRecord>

ProcessingStatement::ProcessingStatement(DatabaseConnection* connection, const QString& sql)
    : m_connection(connection), m_query(connection->Handle()) {
    const SqlText::Parsed parsed = SqlText::Parse(sql);
    for (const QString& name : parsed.names) {
        m_paramNames << name.toUpper();
    }
    m_sql = parsed.positional;
    m_query.setForwardOnly(true);
    if (!m_query.prepare(m_sql)) {
        fail();
    }
}

void ProcessingStatement::Bind(const QString& name, const QVariant& value) {
    const QString key = name.toUpper();
    bool found = false;
    // The loop does not stop at the first match, because a name may stand in several places: with
    // the names CLI, DATA, CLI, binding "cli" sets positions 0 and 2.
    for (int i = 0; i < m_paramNames.size(); ++i) {
        if (m_paramNames.at(i) == key) {
            m_query.bindValue(i, value);
            found = true;
        }
    }
    if (!found) {
        throw AppError(QStringLiteral("Parâmetro '%1' não existe em: %2").arg(name, m_sql));
    }
}

void ProcessingStatement::Exec() {
    if (!m_query.exec()) {
        fail();
    }
    // The column map is built on the first execution only and reused later, as the same prepared
    // select keeps its columns. Rows returned by Row share it.
    if (m_query.isSelect() && !m_columns) {
        m_columns = std::make_shared<StagedRow::Columns>();
        const QSqlRecord record = m_query.record();
        m_columnCount = record.count();
        for (int c = 0; c < record.count(); ++c) {
            const QString name = record.fieldName(c).trimmed();
            m_columns->insert(name.toUpper(), c);
            m_columns->insert(name.toLower(), c);
        }
    }
}

bool ProcessingStatement::Next() {
    if (m_query.next()) {
        return true;
    }
    // A false result from the driver means either the end of the rows or a failed fetch; without
    // this check a broken read would pass for a complete one.
    if (m_query.lastError().isValid()) {
        fail();
    }
    return false;
}

// A connection that its server dropped is told as such (in Portuguese, with the server's
// name); any other failure keeps the engine's own text, which the processing reads.
void ProcessingStatement::fail() const {
    const QSqlError error = m_query.lastError();
    m_connection->ThrowIfLost(error);
    throw DatabaseError(SqlText::ErrorMessage(error));
}

int ProcessingStatement::columnIndex(const QString& column) const {
    return StagedRow::IndexOf(m_columns.get(), column);
}

QVariant ProcessingStatement::valueAt(int index) const {
    QVariant value = m_query.value(index);
    // The local engine hands text blobs over as UTF-8 bytes.
    if (value.typeId() == QMetaType::QByteArray && !m_query.isNull(index)) {
        value = QString::fromUtf8(value.toByteArray());
    }
    return value;
}

QVariant ProcessingStatement::Value(const QString& column) const {
    return valueAt(columnIndex(column));
}

StagedRow ProcessingStatement::Row() const {
    // The values are copied out, so the returned row stays usable after Next moves on.
    QList<QVariant> values;
    values.reserve(m_columnCount);
    for (int c = 0; c < m_columnCount; ++c) {
        values << valueAt(c);
    }
    return StagedRow(std::move(values), m_columns);
}
