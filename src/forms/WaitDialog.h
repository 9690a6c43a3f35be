#pragma once

#include "forms/BaseDialog.h"

class QGroupBox;
class QLabel;

// The wait window: a request to wait with a message, shown without a modal run while a long
// operation keeps the user-interface thread busy. At most one exists (ShowWait/HideWait).
class WaitDialog : public BaseDialog {
    Q_OBJECT

public:
    explicit WaitDialog(QWidget* parent = nullptr);

    // Sets the message and repaints it at once.
    void SetWaitMessage(const QString& text);

    QGroupBox* GroupBox1;
    QLabel* Label3;

protected:
    void changeEvent(QEvent* event) override;
};

// Creates the wait window when there is none, shows `message` in it (painted at once) and shows
// the window when it is not visible. Call again to change the message.
void ShowWait(const QString& message);
// Hides the wait window and frees it at the next turn of the event loop; nothing without one.
void HideWait();
// The current wait window, or null.
WaitDialog* WaitWindow();
