#pragma once

#include <QString>

// What the user reads when the laboratory's PostgreSQL server cannot be reached: the client
// library's English ("connection to server at ... failed: Connection refused / Is the server
// running ...") becomes a Portuguese sentence that says what failed, where, and what to do.
class LabConnectionFailure {
public:
    LabConnectionFailure() = delete;

    static QString Describe(const QString& host, int port, const QString& clientMessage);
};
