#pragma once

#include "platform/FlatLook.h"

#include <QPlainTextEdit>

#include "platform/FieldLink.h"

// A read-only data-aware memo: shows the text of one field of a query's current row and follows
// the query's scrolling. Carries the bevel and border properties of the flat look (see
// BaseWindow::ApplyFlatStyle).
class FieldMemo : public QPlainTextEdit {
    Q_OBJECT
    Q_PROPERTY(QString BevelKind READ BevelKind WRITE SetBevelKind)
    Q_PROPERTY(QString BevelInner READ BevelInner WRITE SetBevelInner)
    Q_PROPERTY(QString BevelOuter READ BevelOuter WRITE SetBevelOuter)
    Q_PROPERTY(QString BorderStyle READ BorderStyle WRITE SetBorderStyle)

public:
    explicit FieldMemo(QWidget* parent = nullptr);

    void SetDataField(Query* dataSet, const QString& fieldName) {
        m_link->SetDataField(dataSet, fieldName);
    }
    Query* DataSet() const { return m_link->DataSet(); }
    const QString& DataField() const { return m_link->DataField(); }

    const QString& BevelKind() const { return m_look.BevelKind; }
    void SetBevelKind(const QString& kind);
    const QString& BevelInner() const { return m_look.BevelInner; }
    void SetBevelInner(const QString& bevel) { m_look.BevelInner = bevel; }
    const QString& BevelOuter() const { return m_look.BevelOuter; }
    void SetBevelOuter(const QString& bevel) { m_look.BevelOuter = bevel; }
    const QString& BorderStyle() const { return m_look.BorderStyle; }
    void SetBorderStyle(const QString& style);

    bool IsFlat() const { return m_look.IsFlat(); }

private:
    void showValue(const Field* field);

    FieldLink* m_link;
    FlatLook m_look;
};
