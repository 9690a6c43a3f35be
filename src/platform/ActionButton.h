#pragma once

#include <QPointer>
#include <QPushButton>

class QAction;

// A push button bound to an action: it shows the action's caption, image, hint and enabled state
// and triggers the action when clicked, like a VCL button with its Action property set.
class ActionButton : public QPushButton {
    Q_OBJECT

public:
    explicit ActionButton(QAction* action, QWidget* parent = nullptr);

    QAction* Action() const { return m_action; }

private:
    void syncFromAction();

    QPointer<QAction> m_action;
};
