#pragma once

#include "platform/MaskEdit.h"

#include "platform/FieldLink.h"

// A read-only data-aware edit: shows one field of a query's current row (through the field's
// edit mask when it has one, its display text otherwise) and follows the query's scrolling.
class FieldEdit : public MaskEdit {
    Q_OBJECT

public:
    explicit FieldEdit(QWidget* parent = nullptr);

    void SetDataField(Query* dataSet, const QString& fieldName) {
        m_link->SetDataField(dataSet, fieldName);
    }
    Query* DataSet() const { return m_link->DataSet(); }
    const QString& DataField() const { return m_link->DataField(); }

private:
    void showValue(const Field* field);

    FieldLink* m_link;
};
