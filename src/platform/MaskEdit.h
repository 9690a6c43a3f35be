#pragma once

#include "platform/FlatLook.h"

#include <QLineEdit>

// The masked edit: a line edit with a Delphi edit mask ("99.999.999/9999-99;0;"). Text() gives
// the value as the mask's save rule says (without literals when the second section is "0").
// The bevel and border properties exist so that the form framework can give every masked edit
// its flat look by name (see BaseWindow::ApplyFlatStyle).
class MaskEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString BevelKind READ BevelKind WRITE SetBevelKind)
    Q_PROPERTY(QString BevelInner READ BevelInner WRITE SetBevelInner)
    Q_PROPERTY(QString BevelOuter READ BevelOuter WRITE SetBevelOuter)
    Q_PROPERTY(QString BorderStyle READ BorderStyle WRITE SetBorderStyle)

public:
    explicit MaskEdit(QWidget* parent = nullptr);

    const QString& EditMask() const { return m_editMask; }
    void SetEditMask(const QString& delphiMask);

    // The value: the typed characters without the mask's literals and blanks when the mask does
    // not save literals; the text without blanks otherwise; the plain text without a mask.
    QString Text() const;

    const QString& BevelKind() const { return m_look.BevelKind; }
    void SetBevelKind(const QString& kind);
    const QString& BevelInner() const { return m_look.BevelInner; }
    void SetBevelInner(const QString& bevel) { m_look.BevelInner = bevel; }
    const QString& BevelOuter() const { return m_look.BevelOuter; }
    void SetBevelOuter(const QString& bevel) { m_look.BevelOuter = bevel; }
    const QString& BorderStyle() const { return m_look.BorderStyle; }
    void SetBorderStyle(const QString& style);

    // True once the flat bevel without border is in effect.
    bool IsFlat() const { return m_look.IsFlat(); }

private:
    QString m_editMask;
    FlatLook m_look;
};
