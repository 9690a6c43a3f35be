/*
 * Finds the contacts of a client that have an e-mail address and mails one of them the password.
 * Sending uses the mail message and SMTP client held by the shared connections object, so each
 * send first overwrites what an earlier one left there. The remote log line comes last, after the
 * mail has been handed over and the connection closed.
 */
#include "sync/PasswordReminder.h"

#include "app/AppServices.h"
#include "app/ErrorGuard.h"
#include "app/ProgramConnections.h"
#include "platform/AppError.h"
#include "platform/Field.h"
#include "platform/Query.h"

#include <memory>

QList<ClientContact> PasswordReminder::LoadContacts(int clientCode) {
    const std::unique_ptr<Query> query = services->NewQuery(1);
    query->SetSQL(QStringLiteral(
        "select nome, email from tbclientes_contatos where cliente = :cli and email is not null "
        "order by 1  "));
    query->SetParam(QStringLiteral("cli"), clientCode);
    query->Open();
    QList<ClientContact> contacts;
    // Without a matching row the list stays empty, and the dialog answers that with its error
    // page.
    for (query->First(); !query->Eof(); query->Next()) {
        contacts.append(ClientContact(query->FieldByName(QStringLiteral("nome"))->AsString(),
                                      query->FieldByName(QStringLiteral("email"))->AsString()));
    }
    query->Close();
    return contacts;
}

void PasswordReminder::ComposeMessage(MailMessage& message, const ClientContact& contact,
                                      const QString& passwordText) {
    // The message object is reused between sends: without the clear, a second mail would still
    // carry the first one's lines, including its password.
    message.Body.clear();
    message.Recipients = QStringList{contact.ContactEmail};
    message.Subject = QString::fromUtf8(Subject);
    message.Body << QStringLiteral(
                        "Segue senha solicitada para sincronização de ensaios com o servidor da "
                        "Quenara Brasil.")
                 << QString() << QStringLiteral("Senha: ") + passwordText << QString()
                 << QStringLiteral(
                        "MENSAGEM GERADA AUTOMATICAMENTE PELO SISTEMA. FAVOR NÃO RESPONDÊ-LA.");
}

QString PasswordReminder::LogText(const ClientContact& contact) {
    return QStringLiteral("Senha enviada ao usuário ") + contact.ContactName + QLatin1Char('(') +
           contact.ContactEmail + QLatin1Char(')');
}

QString PasswordReminder::SentText(const ClientContact& contact) {
    // Both places are filled in one pass, so a contact name that itself contains "%2" is shown as
    // it stands.
    return QStringLiteral("Senha enviada para %1 (%2).")
        .arg(contact.ContactName, contact.ContactEmail);
}

void PasswordReminder::Send(const ClientContact& contact, const QString& passwordText,
                            int clientCode) {
    try {
        ComposeMessage(connections->MSG, contact, passwordText);
        connections->SMTP.Connect();
        connections->SMTP.Send(connections->MSG);
        connections->SMTP.Disconnect();
        services->WriteLog(clientCode, LogText(contact));
    } catch (...) {
        // The error text is read first, so that nothing done while disconnecting can get in its
        // way.
        const QString message = ErrorGuard::CurrentExceptionMessage();
        connections->SMTP.Disconnect();
        throw AppError(
            QStringLiteral("Falha no envio da senha. O servidor de email reportou o erro:\r\n") +
            message);
    }
}
