#pragma once

#include <QString>

// Settings of the mail client; the sending itself lives with the password reminder.
struct TSmtpClient {
    QString HeloName;
    QString Host;
    int Port = 25;
    QString UserName;
    QString Password;
};
