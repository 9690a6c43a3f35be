#pragma once

#include "platform/AppError.h"

#include <QString>

// A Firebird server that does not answer (down, unreachable, or nothing listening at the port).
class ServerUnreachable : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

// The program's database on a Firebird server, shared by several workstations: its preparation
// by --setup and the Portuguese text of a failed connection. `database` is the name the engine's
// client opens ("host/port:path").
class ServerDatabase {
public:
    // Creates the database when the server has no such file and brings its schema to this
    // build's version. True when it was created. Throws ServerUnreachable when the server does
    // not answer within the client's connect time-out, DatabaseError for any other refusal.
    static bool Prepare(const QString& database, const QString& user, const QString& password);

    // What the user reads when the connection to the server's database fails.
    static QString Describe(const QString& database, const QString& engineMessage);
    // Throws the failure to open the server's database: ServerUnreachable when the server did not
    // answer, DatabaseError otherwise.
    [[noreturn]] static void ThrowOpenFailure(const QString& database,
                                              const QString& engineMessage);
    // Whether the engine's message says that the server did not answer.
    static bool IsUnreachable(const QString& engineMessage);

private:
    enum class Probe { Present, Missing };
    static Probe probe(const QString& database, const QString& user, const QString& password);
    static void forceWrites(const QString& database, const QString& user, const QString& password);
};
