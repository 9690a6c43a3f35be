#pragma once

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

class DatabaseConnection;
class Field;
class Query;

// Writes the rows of a remote query into a local staging table with bound values: a laboratory
// text of any length and with any character reaches the table (a character the local code page
// lacks becomes "?", with a warning naming the row), and a number that is no measurement (not a
// number, infinite, or from 1E15 up) rejects its row instead of reading as 0. The values are
// those that FieldToSql writes for the same row in a laboratory file.
class StagingWriter {
public:
    // Prepares the insert of the query's columns into the table, on the connection's current
    // transaction.
    StagingWriter(DatabaseConnection* connection, const Query& query, const QString& table);

    // Writes the query's current row; false when it was rejected (see Problems()).
    bool Write(const Query& query);
    // "Tabela X\n\r..." entries of the rejected rows and warnings, in the order met.
    const QStringList& Problems() const { return m_problems; }

    // The value bound for a field of a row.
    static QVariant StagingValue(const Field& field);
    // "amostra 24001, relatorio CR-1/2026": the key columns of a row that the query holds.
    static QString RowLabel(const Query& query);

private:
    void addProblem(const QString& text);

    QSqlQuery m_insert;
    QString m_table;
    QStringList m_problems;
};
