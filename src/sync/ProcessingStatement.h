#pragma once

#include "sync/StagedRow.h"

#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cmath>
#include <memory>

class DatabaseConnection;

// A statement of the staging processing: prepared once per run and executed once per sample,
// with ":name" parameters always bound. Preparing costs more than running a small statement, so
// the processing keeps its statements rather than building a query for every row. Selects are
// read forward only, row by row, so a large batch is never held in memory.
class ProcessingStatement {
public:
    ProcessingStatement(DatabaseConnection* connection, const QString& sql);

    void Bind(const QString& name, const QVariant& value);
    // Runs the statement with the bound values; a select is then read with Next().
    void Exec();
    bool Next();

    // A value of the current row, by column name.
    QVariant Value(const QString& column) const;
    // The current row, kept (see StagedRow for how its values read).
    StagedRow Row() const;

    // Whether a laboratory number is a measurement: finite and below 1E15. Larger values and
    // what is no number would read as 0 ("no gas") once written, so their rows are refused.
    static bool IsMeasurement(double value) {
        return std::isfinite(value) && std::fabs(value) < 1e15;
    }

private:
    [[noreturn]] void fail() const;
    int columnIndex(const QString& column) const;
    QVariant valueAt(int index) const;

    DatabaseConnection* m_connection;
    QSqlQuery m_query;
    QString m_sql;
    QStringList m_paramNames;
    // Upper- and lower-case name -> index, filled by Exec: the processing asks in lower case for
    // every value of every row, and needs no conversion of the name then.
    std::shared_ptr<StagedRow::Columns> m_columns;
    int m_columnCount = 0;
};
