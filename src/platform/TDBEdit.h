#pragma once

#include "platform/TMaskEdit.h"

#include "platform/TFieldLink.h"

// A read-only data-aware edit: shows one field of a query's current row (through the field's
// edit mask when it has one, its display text otherwise) and follows the query's scrolling.
class TDBEdit : public TMaskEdit {
    Q_OBJECT

public:
    explicit TDBEdit(QWidget* parent = nullptr);

    void SetDataField(TQuery* dataSet, const QString& fieldName) {
        m_link->SetDataField(dataSet, fieldName);
    }
    TQuery* DataSet() const { return m_link->DataSet(); }
    const QString& DataField() const { return m_link->DataField(); }

private:
    void showValue(const TField* field);

    TFieldLink* m_link;
};
