#pragma once

#include "forms/BaseDialog.h"

class QLabel;
class QPushButton;

// Shown when the online update cannot reach the laboratory's server: the address and port the
// program needs and what to check.
class ConnectionErrorDialog : public BaseDialog {
    Q_OBJECT

public:
    explicit ConnectionErrorDialog(QWidget* parent = nullptr);

    // "IP: host Porta: port".
    static QString AddressLine(const QString& host, int port);

    QLabel* lbAddress;
    QPushButton* btOk;

protected:
    void FormShow() override;
    void actOkExecute() override;
};
