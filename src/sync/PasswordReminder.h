#pragma once

#include <QList>
#include <QString>

struct MailMessage;

// One contact of a client at the laboratory.
class ClientContact {
public:
    ClientContact(QString name, QString email)
        : ContactName(std::move(name)), ContactEmail(std::move(email)) {}

    QString ContactName;
    QString ContactEmail;
};

// The password reminder without its window: the client's contacts with an e-mail address, and the
// mail with the password sent through the data module's mail client, then logged remotely.
class PasswordReminder {
public:
    static constexpr char Subject[] = "Lembrete de senha: Quenara Telvix";

    // The client's contacts with an e-mail address, in the server's order by name.
    static QList<ClientContact> LoadContacts(int clientCode);

    // Fills the message: recipient, subject and the five body lines.
    static void ComposeMessage(MailMessage& message, const ClientContact& contact,
                               const QString& passwordText);

    // Composes the data module's message, sends it (connect, send, disconnect) and writes the log
    // line. A failure is thrown as "Falha no envio da senha. O servidor de email reportou o
    // erro:" + CR/LF + the error, with the mail client disconnected and nothing logged.
    static void Send(const ClientContact& contact, const QString& passwordText, int clientCode);

    static QString LogText(const ClientContact& contact);
    // The confirmation shown once the reminder was sent: "Senha enviada para Ana (ana@...)."
    static QString SentText(const ClientContact& contact);
};
