#pragma once

#include <QString>

// Where the program's database is: the embedded file Data/qn.fdb of the program directory (the
// default), or a database on a Firebird server that several workstations share, as
// `--set-database` stores it in System/install.ini.
class DatabaseLocation {
public:
    QString Host;  // empty for the embedded file
    int Port = 0;  // 0: the server's default port
    QString Path;  // the database's path on the server
    QString User;
    QString Password;

    bool IsServer() const { return !Host.isEmpty(); }

    // Reads "HOST[/PORTA]:CAMINHO" into Host, Port and Path; false with the reason in `error`.
    bool Parse(const QString& text, QString* error);
    // The name the engine's client opens: "host/port:path", or "host:path" on the default port.
    QString ConnectionString() const;
    // What the status bar shows: "Banco: servidor host/port:path" or "Banco: local (Data/qn.fdb)";
    // with per-user data, the user's data folder too.
    QString Description() const;

    static QString DefaultUser() { return QStringLiteral("SYSDBA"); }
};
