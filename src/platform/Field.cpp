/*
 * Describes one query column and converts its values for callers. The field stores no value: each
 * read goes to the query with m_index and gets the current row's value. TextOf gives fixed
 * formats, while DisplayTextOf puts the field's own format or mask first and falls back on TextOf;
 * AsString and DisplayText are these two applied to the current value.
 */
#include "platform/Field.h"

#include "platform/AppError.h"
#include "platform/DisplayFormat.h"
#include "platform/EditMask.h"
#include "platform/Query.h"

Field::Field(Query* dataSet, const QString& fieldName, FieldType dataType, int size)
    : m_dataSet(dataSet), m_fieldName(fieldName), m_dataType(dataType), m_size(size) {}

int Field::DisplayWidth() const {
    if (m_displayWidth > 0) {
        return m_displayWidth;
    }
    switch (m_dataType) {
        case FieldType::String:
            // By default a string column is no narrower than its label: size 2 with the label
            // "Estado" gives 6.
            return qMax(m_size, DisplayLabel().size());
        case FieldType::Integer:
            return 10;
        case FieldType::LargeInt:
            return 15;
        case FieldType::Float:
            return 10;
        case FieldType::Date:
            return 10;
        case FieldType::Time:
            return 8;
        case FieldType::DateTime:
            return 18;
        case FieldType::Memo:
            return 10;
    }
    return 10;
}

bool Field::IsNumeric() const {
    return m_dataType == FieldType::Integer || m_dataType == FieldType::LargeInt ||
           m_dataType == FieldType::Float;
}

QVariant Field::Value() const {
    return m_dataSet->valueAt(m_index);
}

bool Field::IsNull() const {
    const QVariant value = Value();
    return !value.isValid() || value.isNull();
}

QString Field::AsString() const {
    return TextOf(Value());
}

int Field::AsInteger() const {
    const QVariant value = Value();
    // Null reads as 0, so a caller that must tell it from a real 0 has to ask IsNull.
    if (value.isNull()) {
        return 0;
    }
    bool ok = false;
    const int result = value.toInt(&ok);
    if (!ok) {
        throw AppError(QStringLiteral("'%1' is not a valid integer value").arg(value.toString()));
    }
    return result;
}

qint64 Field::AsLargeInt() const {
    const QVariant value = Value();
    // No error is raised here, unlike in AsInteger: QVariant gives 0 when it cannot convert the
    // value.
    return value.isNull() ? 0 : value.toLongLong();
}

double Field::AsFloat() const {
    const QVariant value = Value();
    return value.isNull() ? 0.0 : value.toDouble();
}

QDate Field::AsDate() const {
    const QVariant value = Value();
    if (value.isNull()) {
        return QDate();
    }
    return value.typeId() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
}

QDateTime Field::AsDateTime() const {
    const QVariant value = Value();
    if (value.isNull()) {
        return QDateTime();
    }
    if (value.typeId() == QMetaType::QDate) {
        return QDateTime(value.toDate(), QTime(0, 0));
    }
    return value.toDateTime();
}

QString Field::DisplayText() const {
    return DisplayTextOf(Value());
}

void Field::SetValue(const QVariant& value) {
    // The check comes before the query is touched, so a refused write changes nothing.
    if (!m_calculated) {
        throw AppError(QStringLiteral("Cannot modify a read-only dataset"));
    }
    m_dataSet->setCalculatedValue(m_index, value);
}

QString Field::TextOf(const QVariant& value) const {
    if (!value.isValid() || value.isNull()) {
        return QString();
    }
    switch (m_dataType) {
        case FieldType::Float:
            // Before "::" the compiler considers only types and namespaces, so DisplayFormat means
            // the class here although Field has a method of that name.
            return DisplayFormat::FloatToText(value.toDouble());
        case FieldType::Date:
            return DisplayFormat::FormatDate(QStringLiteral("dd/mm/yyyy"), value.toDate());
        case FieldType::Time:
            // The date only completes the QDateTime, since an invalid one would give an empty
            // text; the format prints just the time.
            return DisplayFormat::FormatDateTime(QStringLiteral("hh:nn:ss"),
                                                 QDateTime(QDate(1899, 12, 30), value.toTime()));
        case FieldType::DateTime:
            return DisplayFormat::FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"),
                                                 value.toDateTime());
        default:
            break;
    }
    return value.toString();
}

QString Field::DisplayTextOf(const QVariant& value) const {
    if (!value.isValid() || value.isNull()) {
        return QString();
    }
    if (!m_displayFormat.isEmpty()) {
        switch (m_dataType) {
            case FieldType::Integer:
            case FieldType::LargeInt:
            case FieldType::Float:
                // Integers pass through double as well, which is exact up to 2^53.
                return DisplayFormat::FormatFloat(m_displayFormat, value.toDouble());
            case FieldType::Date:
                return DisplayFormat::FormatDate(m_displayFormat, value.toDate());
            case FieldType::DateTime:
                return DisplayFormat::FormatDateTime(m_displayFormat, value.toDateTime());
            default:
                // String, Time and Memo fields ignore the display format; a string may still take
                // its mask below, the others end in TextOf.
                break;
        }
    }
    if (!m_editMask.isEmpty() && m_dataType == FieldType::String) {
        return EditMask::FormatMaskText(m_editMask, value.toString());
    }
    return TextOf(value);
}
