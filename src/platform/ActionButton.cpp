#include "platform/ActionButton.h"

#include <QAction>

ActionButton::ActionButton(QAction* action, QWidget* parent)
    : QPushButton(parent), m_action(action) {
    if (action == nullptr) {
        return;
    }
    connect(action, &QAction::changed, this, &ActionButton::syncFromAction);
    connect(this, &QPushButton::clicked, action, [this] {
        if (m_action && m_action->isEnabled()) {
            m_action->trigger();
        }
    });
    syncFromAction();
}

void ActionButton::syncFromAction() {
    if (!m_action) {
        return;
    }
    setText(m_action->text());
    setIcon(m_action->icon());
    setToolTip(m_action->toolTip() == m_action->text() ? QString() : m_action->toolTip());
    setEnabled(m_action->isEnabled());
    setVisible(m_action->isVisible());
}
