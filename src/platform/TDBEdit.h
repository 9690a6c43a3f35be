#pragma once

#include "platform/TMaskEdit.h"

#include <QPointer>

#include "platform/TQuery.h"

// A read-only data-aware edit: shows one field of a query's current row (through the field's
// edit mask when it has one, its display text otherwise) and follows the query's scrolling.
class TDBEdit : public TMaskEdit {
    Q_OBJECT

public:
    explicit TDBEdit(QWidget* parent = nullptr);

    void SetDataField(TQuery* dataSet, const QString& fieldName);
    TQuery* DataSet() const { return m_dataSet; }
    const QString& DataField() const { return m_fieldName; }

private:
    void showValue();

    QPointer<TQuery> m_dataSet;
    QString m_fieldName;
    QMetaObject::Connection m_resetConnection;
    QMetaObject::Connection m_scrollConnection;
};
