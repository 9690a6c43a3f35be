#pragma once

class QCommandLineParser;

// The command `leitor-ensaios --set-database HOST[/PORTA]:CAMINHO [--db-user NOME]
// [--db-password-file ARQUIVO]`, or `--set-database local`: points the program directory at a
// database on a Firebird server, or back at its embedded file, in System/install.ini, without
// connecting. Without --db-user the user is SYSDBA; without --db-password-file the password is the
// installation's database password.
class SetDatabaseCommand {
public:
    // Exit code 0 when saved, 1 when the password file cannot be read or the settings not
    // written, 2 for a value that is no database.
    static int Main(const QCommandLineParser& parser);
};
