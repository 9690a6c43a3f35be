#include "settings/SettingsButtons.h"

#include "platform/ActionButton.h"

#include <QAction>
#include <QHBoxLayout>

namespace {
QPushButton* button(QAction* action, QWidget* parent) {
    auto* result = new ActionButton(action, parent);
    result->setObjectName(QStringLiteral("bt") + action->objectName().mid(3));
    return result;
}
}  // namespace

SettingsButtons::SettingsButtons(QAction* test, QAction* ok, QAction* cancel, QWidget* parent)
    : Row(new QHBoxLayout),
      Test(button(test, parent)),
      Ok(button(ok, parent)),
      Cancel(button(cancel, parent)) {
    Row->addWidget(Test);
    Row->addStretch(1);
    Row->addWidget(Ok);
    Row->addWidget(Cancel);
}
