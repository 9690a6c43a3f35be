#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

// One row of a staging statement, kept after the statement moved on: its values by column name,
// read the way the processing reads staged values.
class StagedRow {
public:
    // Column name (upper and lower case) -> index, shared by the rows of one statement.
    using Columns = QHash<QString, int>;

    // The index of a column (by its name in lower or upper case); throws when there is none.
    static int IndexOf(const Columns* columns, const QString& column);

    StagedRow() = default;
    StagedRow(QList<QVariant> values, std::shared_ptr<const Columns> columns);

    QVariant Value(const QString& column) const;
    bool IsNull(const QString& column) const;
    // The value as text; null gives an empty (never a null) text.
    QString Text(const QString& column) const;
    // A number column's value in its text form: the Brazilian general form (decimal comma, no
    // grouping, up to 15 significant digits, exponent form below 0,00001); null gives "".
    QString NumberText(const QString& column) const;
    // A null date reads as the zero date 1899-12-30.
    QDate DateOrZero(const QString& column) const;

private:
    int index(const QString& column) const;

    QList<QVariant> m_values;
    std::shared_ptr<const Columns> m_columns;
};
