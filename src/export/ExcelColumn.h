#pragma once

#include "platform/Field.h"
#include "platform/XlsxWriter.h"

#include <QString>

class ExcelColumnList;

// One sheet column: bound to a field of the exported query, with its heading, the number format
// of its data cells (in the program's Brazilian form) and the fonts of heading and data.
class ExcelColumn {
public:
    using Font = XlsxWriter::Font;

    explicit ExcelColumn(ExcelColumnList* ownerList = nullptr);

    // Binds the column to a field: type (may fail), default number format, heading and size.
    void AssignField(Field* field);
    // Takes a supported type; otherwise fails with "Tipo de dado no campo %s não é suportado!".
    void SetDataType(FieldType type);

    QString DefaultNumberFormat() const;
    QString DataTypeName() const;
    static QString DataTypeName(FieldType type);
    static bool Supported(FieldType type);
    // The position in the owner list, or StoredIndex without one; the sheet column is this + 1.
    int ColumnIndex() const;

    const QString& Title() const { return m_title; }
    void SetTitle(const QString& title) { m_title = title; }
    const QString& NumberFormat() const { return m_numberFormat; }
    void SetNumberFormat(const QString& format) { m_numberFormat = format; }
    Field* BoundField() const { return m_field; }
    FieldType DataType() const { return m_dataType; }
    int Size() const { return m_size; }
    int StoredIndex() const { return m_storedIndex; }
    void SetStoredIndex(int index) { m_storedIndex = index; }
    ExcelColumnList* OwnerList() const { return m_ownerList; }

    Font DataFont;
    Font TitleFont;

    // The font new columns get: the face the windows were designed with, 8 points.
    static Font DefaultFont();
    // The display format of a floating-point field as a sheet number format.
    static QString FloatFormat(const QString& displayFormat);

private:
    QString m_title;
    QString m_numberFormat;
    Field* m_field = nullptr;
    FieldType m_dataType = FieldType::String;
    int m_size = 0;
    int m_storedIndex = -1;
    ExcelColumnList* m_ownerList;
};
