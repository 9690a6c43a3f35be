#pragma once

class QAction;
class QHBoxLayout;
class QPushButton;
class QWidget;

// The button row of the settings dialogs: the test on the left, "Ok" and "Cancelar" on the right.
struct SettingsButtons {
    SettingsButtons(QAction* test, QAction* ok, QAction* cancel, QWidget* parent);

    QHBoxLayout* Row;
    QPushButton* Test;
    QPushButton* Ok;
    QPushButton* Cancel;
};
