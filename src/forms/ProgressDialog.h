#pragma once

#include "forms/BaseDialog.h"

#include <functional>

class QGroupBox;
class QProgressBar;

// The progress dialog: a task caption, a progress bar (0 to 100) and "Cancelar". At most one
// exists (ProgressWindow/CloseProgress); it is shown without a modal run.
class ProgressDialog : public BaseDialog {
    Q_OBJECT

public:
    using CancelHandler = std::function<void(QObject* sender)>;

    explicit ProgressDialog(QWidget* parent = nullptr);

    void SetCancelHandler(CancelHandler handler) { m_cancel = std::move(handler); }

    QGroupBox* GroupBox1;
    QProgressBar* ProgressBar1;
    QAction* actCancelWait;

protected:
    void actCancelWaitExecute();

private:
    CancelHandler m_cancel;
};

// The progress dialog, created on first use.
ProgressDialog* ProgressWindow();
// Shows the dialog in front and sets the bar to its maximum x fraction, rounded half to even.
void SetProgress(double fraction);
// Sets the group box caption, then SetProgress(fraction).
void SetTask(const QString& text, double fraction);
// The handler that "Cancelar" calls (with the dialog as sender); it does not close the dialog.
void SetCancel(ProgressDialog::CancelHandler handler);
// Closes (and so frees) the dialog when it exists.
void CloseProgress();

// Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
int RoundHalfEven(double value);
