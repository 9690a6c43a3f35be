#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

class Query;

enum class FieldType { String, Integer, LargeInt, Float, Date, Time, DateTime, Memo };

// One column of a query: its description for grids and forms, and access to the value of the
// query's current row.
class Field {
public:
    Field(Query* dataSet, const QString& fieldName, FieldType dataType, int size = 0);

    Query* DataSet() const { return m_dataSet; }
    const QString& FieldName() const { return m_fieldName; }
    FieldType DataType() const { return m_dataType; }
    int Size() const { return m_size; }
    int Index() const { return m_index; }
    bool Calculated() const { return m_calculated; }

    // Description, kept across re-opening the query.
    QString DisplayLabel() const { return m_displayLabel.isEmpty() ? m_fieldName : m_displayLabel; }
    void SetDisplayLabel(const QString& label) { m_displayLabel = label; }
    int DisplayWidth() const;
    void SetDisplayWidth(int characters) { m_displayWidth = characters; }
    const QString& DisplayFormat() const { return m_displayFormat; }
    void SetDisplayFormat(const QString& format) { m_displayFormat = format; }
    const QString& EditMask() const { return m_editMask; }
    void SetEditMask(const QString& mask) { m_editMask = mask; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    bool Required() const { return m_required; }
    void SetRequired(bool required) { m_required = required; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }

    // Value of the current row.
    QVariant Value() const;
    bool IsNull() const;
    QString AsString() const;
    int AsInteger() const;
    qint64 AsLargeInt() const;
    double AsFloat() const;
    QDate AsDate() const;
    QDateTime AsDateTime() const;
    QString DisplayText() const;
    // Only calculated fields take values, from the query's calculation handler.
    void SetValue(const QVariant& value);

    // The same conversions for any value of this field (used by grids, sorting and locate).
    QString TextOf(const QVariant& value) const;
    QString DisplayTextOf(const QVariant& value) const;

    bool IsNumeric() const;

private:
    friend class Query;

    Query* m_dataSet;
    QString m_fieldName;
    FieldType m_dataType;
    int m_size;
    int m_index = -1;
    bool m_calculated = false;
    QString m_displayLabel;
    int m_displayWidth = 0;
    QString m_displayFormat;
    QString m_editMask;
    bool m_visible = true;
    bool m_required = false;
    bool m_readOnly = false;
};
