/*
 * Turns failures reported by the PostgreSQL client into text for the user, by looking for known
 * phrases in the message rather than for an error code. IsConnectionLost decides which way the
 * other two methods go: Text names the server, and RunText wraps that sentence into advice for a
 * whole run. No state is kept between calls.
 */
#include "sync/LabServerFailure.h"

#include <QRegularExpression>
#include <QStringList>

namespace {
// What the PostgreSQL client says when the server went away or does not answer.
const QStringList kConnectionLost{
    QStringLiteral("server closed the connection unexpectedly"),
    QStringLiteral("terminating connection"),
    QStringLiteral("no connection to the server"),
    QStringLiteral("Connection refused"),
    QStringLiteral("could not connect to server"),
    QStringLiteral("could not send data to server"),
    QStringLiteral("could not receive data from server"),
    QStringLiteral("connection to server at"),
    QStringLiteral("SSL SYSCALL error: EOF detected"),
};

QString withoutEmptyCode(QString message) {
    // Anchored to the end of the message: "erro ()" becomes "erro", while "erro (7)" and a "()" in
    // the middle stay as they are.
    static const QRegularExpression emptyCode(QStringLiteral("\\s*\\(\\)\\s*$"));
    return message.remove(emptyCode).trimmed();
}
}  // namespace

bool LabServerFailure::IsConnectionLost(const QString& message) {
    for (const QString& text : kConnectionLost) {
        // A part of the message is enough and case does not count, because the client puts host
        // names and details around these phrases.
        if (message.contains(text, Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

QString LabServerFailure::Text(const QString& message, const QString& host, int port) {
    if (!IsConnectionLost(message)) {
        return withoutEmptyCode(message);
    }
    return QStringLiteral(
               "o servidor do laboratório (%1:%2) não responde: a conexão caiu ou foi "
               "recusada")
        .arg(host)
        .arg(port);
}

QString LabServerFailure::RunText(const QString& message, const QString& host, int port) {
    if (!IsConnectionLost(message)) {
        return withoutEmptyCode(message);
    }
    return QStringLiteral(
               "A atualização parou: %1. As amostras gravadas antes ficam inteiras e o "
               "que faltou vem na próxima atualização; verifique o servidor e execute "
               "a atualização de novo.")
        .arg(Text(message, host, port));
}
