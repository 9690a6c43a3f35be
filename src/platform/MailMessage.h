#pragma once

#include <QString>
#include <QStringList>

// One mail: a sender entry, recipients, subject and body lines.
struct MailMessage {
    QString AttachmentEncoding = QStringLiteral("UUE");
    QString FromAddress;
    QString FromName;
    QStringList Recipients;
    QString Subject;
    QStringList Body;
};
