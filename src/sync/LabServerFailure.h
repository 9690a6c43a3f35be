#pragma once

#include <QString>

// The laboratory server's failures as the user reads them. The PostgreSQL client speaks English
// and the SQL layer adds the error code in parentheses (empty when the connection is gone): a
// connection that broke or was refused becomes a Portuguese sentence naming the server; any other
// message keeps its text, without an empty "()".
class LabServerFailure {
public:
    // Whether the message tells of a connection that broke or could not be made.
    static bool IsConnectionLost(const QString& message);
    // "o servidor do laboratório (HOST:PORTA) não responde: a conexão caiu ou foi recusada" for a
    // lost connection; the message otherwise.
    static QString Text(const QString& message, const QString& host, int port);
    // The failure of a run that the lost connection ended: what became of the delivery and what
    // to do.
    static QString RunText(const QString& message, const QString& host, int port);
};
