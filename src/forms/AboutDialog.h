#pragma once

#include "forms/BaseWindow.h"

class QLabel;

// The about box: product, program version and support contacts.
class AboutDialog : public BaseWindow {
    Q_OBJECT

public:
    explicit AboutDialog(QWidget* parent = nullptr);

    QLabel* Label5;

    // Appends " (Build <version of the running program's file>)" to Label5, once.
    void FormActivate();

protected:
    void changeEvent(QEvent* event) override;

private:
    bool m_buildShown = false;
};
