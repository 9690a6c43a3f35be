/*
 * Lets the user pick one contact from a list and mails the password to it through
 * PasswordReminder. The password and the contacts have to be set before the user confirms, since
 * sending reads both from the dialog. A change in the combo box updates the selected contact, and
 * that selection alone decides whether the send action is enabled.
 */
#include "sync/PasswordReminderDialog.h"

#include "app/AppServices.h"
#include "app/ErrorGuard.h"
#include "platform/ActionButton.h"
#include "platform/AppError.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

PasswordReminderDialog::PasswordReminderDialog(QWidget* parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("IWebUpdtMail"));
    setWindowTitle(QStringLiteral("Esqueci Minha Senha"));
    Label1->setText(QStringLiteral("Reenvio de Senha"));
    Label2->setText(
        QStringLiteral("Selecione o nome do usuário para o qual a senha deve ser enviada"));
    SetPicture(223);
    actOk->setText(QStringLiteral("Enviar"));
    actOk->setEnabled(false);

    PageControl1 = new QTabWidget(Body());
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // With the tab bar hidden the user cannot switch pages; LoadContacts chooses between the
    // contact list and the error page.
    PageControl1->tabBar()->hide();
    PageControl1->setDocumentMode(true);
    tbSelUser = new QWidget;
    tbSelUser->setObjectName(QStringLiteral("tbSelUser"));
    ComboBox1 = new QComboBox(tbSelUser);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(false);
    auto* label = new QLabel(QStringLiteral("Usuários para envio da senha"), tbSelUser);
    label->setBuddy(ComboBox1);
    auto* pageLayout = new QVBoxLayout(tbSelUser);
    pageLayout->addWidget(label);
    pageLayout->addWidget(ComboBox1);
    pageLayout->addStretch(1);
    tbError = new QWidget;
    tbError->setObjectName(QStringLiteral("tbError"));
    PageControl1->addTab(tbSelUser, QStringLiteral("tbSelUser"));
    PageControl1->addTab(tbError, QStringLiteral("tbError"));
    connect(ComboBox1, &QComboBox::currentIndexChanged, this,
            [this] { ErrorGuard::Run([this] { ComboBox1Change(); }); });

    auto* sendButton = new ActionButton(actOk, Body());
    sendButton->setObjectName(QStringLiteral("btSend"));
    auto* cancelButton = new ActionButton(actCancel, Body());
    cancelButton->setObjectName(QStringLiteral("btCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(sendButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);
    resize(440, 260);
}

void PasswordReminderDialog::LoadContacts(int clientCode) {
    ClientCode = clientCode;
    const QList<ClientContact> contacts = PasswordReminder::LoadContacts(clientCode);
    // Filled before the combo box, because adding items already triggers the change handler, which
    // looks the contact up here by index. SelectedContact points into this vector, so refilling it
    // makes an earlier selection invalid.
    m_contacts.assign(contacts.begin(), contacts.end());
    if (m_contacts.empty()) {
        PageControl1->setCurrentWidget(tbError);
        return;
    }
    PageControl1->setCurrentWidget(tbSelUser);
    for (const ClientContact& contact : m_contacts) {
        ComboBox1->addItem(contact.ContactName);
    }
    // Qt makes the first item added to an empty combo box current, which selects contact 0 and
    // enables sending. Going back to -1 fires the handler again, clears the selection and disables
    // the action, so the user has to choose a recipient.
    ComboBox1->setCurrentIndex(-1);
}

void PasswordReminderDialog::FormShow() {
    BaseDialog::FormShow();
    if (PageControl1->currentWidget() == tbSelUser) {
        ComboBox1->setFocus();
    }
}

void PasswordReminderDialog::ComboBox1Change() {
    const int index = ComboBox1->currentIndex();
    // Combo box positions match vector positions: with three contacts, indexes 0 to 2 give a
    // contact, while -1 (nothing chosen) gives null.
    SelectContact(index >= 0 && index < static_cast<int>(m_contacts.size()) ? &m_contacts[index]
                                                                            : nullptr);
}

void PasswordReminderDialog::SelectContact(const ClientContact* contact) {
    SelectedContact = contact;
    actOk->setEnabled(contact != nullptr);
}

void PasswordReminderDialog::actOkExecute() {
    BaseDialog::actOkExecute();  // the dialog closes once this handler returns
    if (SelectedContact == nullptr) {
        return;
    }
    try {
        // Send reports a mail failure as an AppError whose text is ready to show, so it is
        // displayed here and the confirmation below is skipped.
        PasswordReminder::Send(*SelectedContact, PasswordText, ClientCode);
    } catch (const AppError& error) {
        services->Out.Error(error.Message());
        return;
    }
    services->Out.Inform(PasswordReminder::SentText(*SelectedContact));
}
