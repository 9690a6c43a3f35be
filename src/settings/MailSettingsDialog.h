#pragma once

#include "forms/BaseDialog.h"

class QCheckBox;
class QLineEdit;

// The mail server settings of the password reminder: server, port, sender and login, a
// connection test, and saving into the configuration file.
class MailSettingsDialog : public BaseDialog {
    Q_OBJECT

public:
    explicit MailSettingsDialog(QWidget* parent = nullptr);

    QLineEdit* edHost;
    QLineEdit* edPort;
    QLineEdit* edNome;
    QLineEdit* edEmail;
    QLineEdit* edUser;
    QLineEdit* edPass;
    QCheckBox* chkUnencrypted;
    QAction* actTest;

    // The dialog's values into the running mail client and message.
    void ApplyMailFields();
    // True when the port is a number from 1 to 65535; otherwise says so and focuses the port.
    bool PortAccepted();
    // "A porta deve ser um número de 1 a 65535."
    static QString PortRule();
    void actTestExecute();

protected:
    void actOkExecute() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
