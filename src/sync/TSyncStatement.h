#pragma once

#include <QDate>
#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cmath>

class TDbConnection;

// A statement of the staging processing: prepared once per run and executed once per sample,
// with ":name" parameters always bound. Preparing costs more than running a small statement, so
// the processing keeps its statements rather than building a query for every row. Selects are
// read forward only, row by row, so a large batch is never held in memory.
class TSyncStatement {
public:
    TSyncStatement(TDbConnection* connection, const QString& sql);

    void Bind(const QString& name, const QVariant& value);
    // Runs the statement with the bound values; a select is then read with Next().
    void Exec();
    bool Next();

    // Values of the current row, by column name.
    QVariant Value(const QString& column) const;
    bool IsNull(const QString& column) const;
    // The value as text; null gives an empty (never a null) text.
    QString Text(const QString& column) const;
    // A number column's value in its text form: the Brazilian general form (decimal comma, no
    // grouping, up to 15 significant digits, exponent form below 0,00001); null gives "".
    QString NumberText(const QString& column) const;
    // A null date reads as the zero date 1899-12-30.
    QDate DateOrZero(const QString& column) const;

    // Whether a laboratory number is a measurement: finite and below 1E15. Larger values and
    // what is no number would read as 0 ("no gas") once written, so their rows are refused.
    static bool IsMeasurement(double value) {
        return std::isfinite(value) && std::fabs(value) < 1e15;
    }

private:
    int columnIndex(const QString& column) const;

    QSqlQuery m_query;
    QString m_sql;
    QStringList m_paramNames;
    QHash<QString, int> m_columns;  // upper- and lower-case name -> index, filled by Exec
};
