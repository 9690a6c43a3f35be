/*
 * Keeps the state of one sheet column and derives its heading, type, size and number format from a
 * query field. Binding stores the field and its type first, because the default format is then
 * computed from both. DataTypeName is the one table of known types: Supported relies on it, and
 * AssignField and SetDataType ask Supported before they change anything. Formats use the Brazilian
 * form, with "." for thousands, "," for decimals and "aaaa" for the year.
 */
#include "export/ExcelColumn.h"

#include "export/ExcelColumnList.h"
#include "platform/AppError.h"

#include <QRegularExpression>

ExcelColumn::ExcelColumn(ExcelColumnList* ownerList)
    : DataFont(DefaultFont()), TitleFont(DefaultFont()), m_ownerList(ownerList) {
    TitleFont.bold = true;
}

ExcelColumn::Font ExcelColumn::DefaultFont() {
    return Font{.name = QStringLiteral("Tahoma"), .size = 8};
}

// The type check comes before the first assignment, so a refused field leaves the column as it
// was. A null field only unbinds: type, format, title and size keep their last values.
void ExcelColumn::AssignField(Field* field) {
    if (field != nullptr) {
        if (!Supported(field->DataType())) {
            throw AppError(QStringLiteral("Tipo de dado no campo %1 não é suportado!")
                               .arg(field->FieldName()));
        }
    }
    m_field = field;
    if (field == nullptr) {
        return;
    }
    m_dataType = field->DataType();
    m_numberFormat = DefaultNumberFormat();
    m_title = field->DisplayLabel();
    m_size = field->DataType() == FieldType::String ? field->Size() : 0;
}

// Changes the type alone; the number format stays, so a caller who wants the matching one must set
// DefaultNumberFormat() afterwards.
void ExcelColumn::SetDataType(FieldType type) {
    if (!Supported(type)) {
        throw AppError(QStringLiteral("Tipo de dado no campo %1 não é suportado!")
                           .arg(m_field != nullptr ? m_field->FieldName() : QString()));
    }
    m_dataType = type;
}

// Compares with the fallback name of DataTypeName, so a type added to that switch becomes
// supported at once, and the two texts must stay equal.
bool ExcelColumn::Supported(FieldType type) {
    return DataTypeName(type) != QLatin1String("Desconhecido");
}

QString ExcelColumn::DataTypeName() const {
    return DataTypeName(m_dataType);
}

QString ExcelColumn::DataTypeName(FieldType type) {
    switch (type) {
        case FieldType::String:
            return QStringLiteral("Texto");
        case FieldType::Integer:
        case FieldType::LargeInt:
            return QStringLiteral("Inteiro");
        case FieldType::Float:
            return QStringLiteral("Número");
        case FieldType::Date:
            return QStringLiteral("Data");
        case FieldType::Time:
            return QStringLiteral("Hora");
        case FieldType::DateTime:
            return QStringLiteral("Data e Hora");
        case FieldType::Memo:
            return QStringLiteral("Memo");
    }
    return QStringLiteral("Desconhecido");
}

QString ExcelColumn::DefaultNumberFormat() const {
    switch (m_dataType) {
        case FieldType::String:
            return QStringLiteral("@");
        case FieldType::Integer:
        case FieldType::LargeInt:
            return QStringLiteral("#.##0;-#.##0");
        case FieldType::Float:
            return FloatFormat(m_field != nullptr ? m_field->DisplayFormat() : QString());
        case FieldType::Date: {
            // A date field without a display format shows as the program shows dates.
            QString format = m_field != nullptr ? m_field->DisplayFormat() : QString();
            if (format.isEmpty()) {
                format = QStringLiteral("dd/mm/yyyy");
            }
            // Only a four-letter year is translated: "dd/mm/yyyy" becomes "dd/mm/aaaa", while
            // "dd/mm/yy" passes unchanged.
            return format.replace(QStringLiteral("yyyy"), QStringLiteral("aaaa"),
                                  Qt::CaseInsensitive);
        }
        case FieldType::Time:
            return QStringLiteral("hh:mm:ss");
        case FieldType::DateTime:
            return QStringLiteral("dd/mm/aaaa hh:mm:ss");
        case FieldType::Memo:
            return QStringLiteral("General");
    }
    return QString();
}

// ",0.#0" -> "#.##0,00;-#.##0,00" and ",0.0" -> "#.##0,0;-#.##0,0": as many decimals as the
// display format has places after its ".", so that a value keeps the decimals the program shows.
// Formats without decimals ("0", ",0") give "0"; an empty one "#.0,00;0#.0,00".
QString ExcelColumn::FloatFormat(const QString& displayFormat) {
    if (displayFormat.isEmpty()) {
        return QStringLiteral("#.0,00;0#.0,00");
    }
    const qsizetype dot = displayFormat.indexOf(QLatin1Char('.'));
    qsizetype places = 0;
    // Counts "#" and "0" right after the point and stops at the first other character or the end:
    // ",0.00;-,0.00" gives 2, hence "#.##0,00;-#.##0,00".
    while (dot >= 0 && dot + 1 + places < displayFormat.size() &&
           QStringLiteral("#0").contains(displayFormat.at(dot + 1 + places))) {
        ++places;
    }
    if (places == 0) {
        return QStringLiteral("0");
    }
    const QString decimals(places, QLatin1Char('0'));
    return QStringLiteral("#.##0,%1;-#.##0,%1").arg(decimals);
}

int ExcelColumn::ColumnIndex() const {
    return m_ownerList != nullptr ? m_ownerList->IndexOf(this) : m_storedIndex;
}
