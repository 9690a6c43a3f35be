/*
 * Reads one staged row by column name and turns null into a plain default for text, number text
 * and dates. Each reader goes through Value, which looks the name up in the column map and takes
 * that position of the row's list, so an unknown name throws instead of reading as null.
 */
#include "sync/StagedRow.h"

#include "platform/AppError.h"
#include "platform/DisplayFormat.h"

StagedRow::StagedRow(QList<QVariant> values, std::shared_ptr<const Columns> columns)
    : m_values(std::move(values)), m_columns(std::move(columns)) {}

int StagedRow::IndexOf(const Columns* columns, const QString& column) {
    if (columns != nullptr) {
        auto it = columns->constFind(column);
        if (it == columns->constEnd()) {
            // Only a miss pays for the upper-case copy: "Ano" is found as "ANO".
            it = columns->constFind(column.toUpper());
        }
        if (it != columns->constEnd()) {
            return *it;
        }
    }
    // A default-constructed row, whose map is null, also ends here.
    throw AppError(QStringLiteral("Field '%1' not found").arg(column));
}

int StagedRow::index(const QString& column) const {
    return IndexOf(m_columns.get(), column);
}

QVariant StagedRow::Value(const QString& column) const {
    return m_values.at(index(column));
}

bool StagedRow::IsNull(const QString& column) const {
    return Value(column).isNull();
}

QString StagedRow::Text(const QString& column) const {
    const QVariant value = Value(column);
    if (value.isNull()) {
        return QLatin1String("");
    }
    QString text = value.toString();
    return text.isNull() ? QLatin1String("") : text;
}

QString StagedRow::NumberText(const QString& column) const {
    const QVariant value = Value(column);
    return value.isNull() ? QLatin1String("") : DisplayFormat::FloatToText(value.toDouble());
}

QDate StagedRow::DateOrZero(const QString& column) const {
    const QVariant value = Value(column);
    // A value that converts to no valid date gets the zero date too.
    if (value.isNull() || !value.toDate().isValid()) {
        return QDate(1899, 12, 30);
    }
    return value.toDate();
}
