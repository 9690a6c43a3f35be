#pragma once

#include "platform/TQuery.h"

#include <QObject>
#include <QPointer>

#include <functional>

// Binds a data-aware control to one field of a query: calls the control back with the field of
// the current row (or nothing when there is no row) whenever the query opens, closes or scrolls.
class TFieldLink : public QObject {
    Q_OBJECT

public:
    using Show = std::function<void(const TField* field)>;

    TFieldLink(Show show, QObject* parent);

    void SetDataField(TQuery* dataSet, const QString& fieldName);
    TQuery* DataSet() const { return m_dataSet; }
    const QString& DataField() const { return m_fieldName; }

private:
    void refresh();

    Show m_show;
    QPointer<TQuery> m_dataSet;
    QString m_fieldName;
    QMetaObject::Connection m_resetConnection;
    QMetaObject::Connection m_scrollConnection;
};
