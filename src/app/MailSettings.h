#pragma once

#include <QString>

// The mail server and the sender of the password reminder (section MailServer of conn.ini).
struct MailSettings {
    QString Host;
    int Port = 25;
    QString UserName;
    QString Password;
    QString Email;
    QString EmailName;
    // Logging in to a server that offers no encrypted connection ("Permitir sem criptografia").
    bool AllowUnencrypted = false;
};
