#pragma once

#include "platform/Query.h"

#include <QObject>
#include <QPointer>

#include <functional>

// Binds a data-aware control to one field of a query: calls the control back with the field of
// the current row (or nothing when there is no row) whenever the query opens, closes or scrolls.
class FieldLink : public QObject {
    Q_OBJECT

public:
    using Show = std::function<void(const Field* field)>;

    FieldLink(Show show, QObject* parent);

    void SetDataField(Query* dataSet, const QString& fieldName);
    Query* DataSet() const { return m_dataSet; }
    const QString& DataField() const { return m_fieldName; }

private:
    void refresh();

    Show m_show;
    QPointer<Query> m_dataSet;
    QString m_fieldName;
    QMetaObject::Connection m_resetConnection;
    QMetaObject::Connection m_scrollConnection;
};
