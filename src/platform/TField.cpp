#include "platform/TField.h"

#include "platform/DisplayFormat.h"
#include "platform/EAppError.h"
#include "platform/EditMask.h"
#include "platform/TQuery.h"

TField::TField(TQuery* dataSet, const QString& fieldName, TFieldType dataType, int size)
    : m_dataSet(dataSet), m_fieldName(fieldName), m_dataType(dataType), m_size(size) {}

int TField::DisplayWidth() const {
    if (m_displayWidth > 0) {
        return m_displayWidth;
    }
    switch (m_dataType) {
        case TFieldType::String:
            return qMax(m_size, DisplayLabel().size());
        case TFieldType::Integer:
            return 10;
        case TFieldType::LargeInt:
            return 15;
        case TFieldType::Float:
            return 10;
        case TFieldType::Date:
            return 10;
        case TFieldType::Time:
            return 8;
        case TFieldType::DateTime:
            return 18;
        case TFieldType::Memo:
            return 10;
    }
    return 10;
}

bool TField::IsNumeric() const {
    return m_dataType == TFieldType::Integer || m_dataType == TFieldType::LargeInt ||
           m_dataType == TFieldType::Float;
}

QVariant TField::Value() const {
    return m_dataSet->valueAt(m_index);
}

bool TField::IsNull() const {
    const QVariant value = Value();
    return !value.isValid() || value.isNull();
}

QString TField::AsString() const {
    return TextOf(Value());
}

int TField::AsInteger() const {
    const QVariant value = Value();
    if (value.isNull()) {
        return 0;
    }
    bool ok = false;
    const int result = value.toInt(&ok);
    if (!ok) {
        throw EAppError(QStringLiteral("'%1' is not a valid integer value").arg(value.toString()));
    }
    return result;
}

qint64 TField::AsLargeInt() const {
    const QVariant value = Value();
    return value.isNull() ? 0 : value.toLongLong();
}

double TField::AsFloat() const {
    const QVariant value = Value();
    return value.isNull() ? 0.0 : value.toDouble();
}

QDate TField::AsDate() const {
    const QVariant value = Value();
    if (value.isNull()) {
        return QDate();
    }
    return value.typeId() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
}

QDateTime TField::AsDateTime() const {
    const QVariant value = Value();
    if (value.isNull()) {
        return QDateTime();
    }
    if (value.typeId() == QMetaType::QDate) {
        return QDateTime(value.toDate(), QTime(0, 0));
    }
    return value.toDateTime();
}

QString TField::DisplayText() const {
    return DisplayTextOf(Value());
}

void TField::SetValue(const QVariant& value) {
    if (!m_calculated) {
        throw EAppError(QStringLiteral("Cannot modify a read-only dataset"));
    }
    m_dataSet->setCalculatedValue(m_index, value);
}

QString TField::TextOf(const QVariant& value) const {
    if (!value.isValid() || value.isNull()) {
        return QString();
    }
    switch (m_dataType) {
        case TFieldType::Float:
            return DisplayFormat::FloatToText(value.toDouble());
        case TFieldType::Date:
            return DisplayFormat::FormatDate(QStringLiteral("dd/mm/yyyy"), value.toDate());
        case TFieldType::Time:
            return DisplayFormat::FormatDateTime(QStringLiteral("hh:nn:ss"),
                                                 QDateTime(QDate(1899, 12, 30), value.toTime()));
        case TFieldType::DateTime:
            return DisplayFormat::FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"),
                                                 value.toDateTime());
        default:
            break;
    }
    return value.toString();
}

QString TField::DisplayTextOf(const QVariant& value) const {
    if (!value.isValid() || value.isNull()) {
        return QString();
    }
    if (!m_displayFormat.isEmpty()) {
        switch (m_dataType) {
            case TFieldType::Integer:
            case TFieldType::LargeInt:
            case TFieldType::Float:
                return DisplayFormat::FormatFloat(m_displayFormat, value.toDouble());
            case TFieldType::Date:
                return DisplayFormat::FormatDate(m_displayFormat, value.toDate());
            case TFieldType::DateTime:
                return DisplayFormat::FormatDateTime(m_displayFormat, value.toDateTime());
            default:
                break;
        }
    }
    if (!m_editMask.isEmpty() && m_dataType == TFieldType::String) {
        return EditMask::FormatMaskText(m_editMask, value.toString());
    }
    return TextOf(value);
}
