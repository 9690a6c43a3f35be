#pragma once

#include "platform/AppError.h"
#include "platform/MailMessage.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// A refused or failed mail transaction; the message is the server's own reply when it sent one.
class SmtpError : public AppError {
public:
    using AppError::AppError;
};

// The mail client (libcurl SMTP): connect (greeting, EHLO, STARTTLS when the server offers it,
// login when a user name is set), send one message, disconnect. The login needs an encrypted
// connection: a server without STARTTLS is refused before the password is sent, unless
// AllowUnencrypted is set.
class SmtpClient {
public:
    SmtpClient();
    ~SmtpClient();
    SmtpClient(const SmtpClient&) = delete;
    SmtpClient& operator=(const SmtpClient&) = delete;

    QString HeloName;
    QString Host;
    int Port = 25;
    QString UserName;
    QString Password;
    // Logs in even when the connection stays unencrypted (the password then travels in clear).
    bool AllowUnencrypted = false;
    // Seconds to wait for the server to answer the connection, and for a whole transaction.
    int ConnectTimeout = 15;
    int TransferTimeout = 60;

    // Opens the session and logs in; throws SmtpError.
    void Connect();
    bool Connected() const;
    // Sends the message in a transaction of its own (the open session is only the login check);
    // throws SmtpError.
    void Send(const MailMessage& message);
    // Closes the session; nothing when none is open.
    void Disconnect();

    // The message as it goes over the wire: headers (encoded words for non-ASCII texts) and the
    // body lines joined by CR/LF, 8-bit UTF-8.
    static QByteArray Compose(const MailMessage& message, const QDateTime& date,
                              const QString& domain);

private:
    struct Session;
    void prepare(Session& session) const;
    QByteArray url() const;
    bool requiresEncryption() const;
    // Why a login was refused on a server that offers no encrypted connection.
    static QString unencryptedLoginRefusal(const QString& host, int port);

    Session* m_open = nullptr;
};
