#pragma once

#include "forms/BaseDialog.h"

class QLineEdit;

// The remote connection settings: host:port, optional user and password, a connection test,
// and saving into the configuration file once the test succeeded.
class ConnectionSettingsDialog : public BaseDialog {
    Q_OBJECT

public:
    explicit ConnectionSettingsDialog(QWidget* parent = nullptr);

    // The remote connection's host and port when the dialog was created.
    QString SavedHost;
    int SavedPort = 0;

    QLineEdit* leConn;
    QLineEdit* leUser;
    QLineEdit* lePass;
    QAction* actConn;

    void leConnChange();
    void actConnExecute();

protected:
    void actOkExecute() override;
    void actCancelExecute() override;

private:
    void applyServerText();
};
