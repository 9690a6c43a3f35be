#pragma once

#include "forms/BaseDialog.h"
#include "sync/PasswordReminder.h"

#include <vector>

class QComboBox;
class QTabWidget;

// The password reminder: the client picks one of its contacts with an e-mail address and the
// password is mailed to it.
class PasswordReminderDialog : public BaseDialog {
    Q_OBJECT

public:
    explicit PasswordReminderDialog(QWidget* parent = nullptr);

    void SetPassword(const QString& text) { PasswordText = text; }
    // Loads the client's contacts; the empty page when there is none.
    void LoadContacts(int clientCode);
    void SelectContact(const ClientContact* contact);

    const ClientContact* SelectedContact = nullptr;
    int ClientCode = 0;
    QString PasswordText;

    QTabWidget* PageControl1;
    QWidget* tbSelUser;
    QWidget* tbError;
    QComboBox* ComboBox1;

protected:
    void FormShow() override;
    void actOkExecute() override;
    void ComboBox1Change();

private:
    std::vector<ClientContact> m_contacts;
};
