#pragma once

// The command `leitor-ensaios --set-server HOST[:PORT] [--server-user NAME]`: writes the
// laboratory server's address (and login name) into System/conn.ini, as the connection dialog
// saves it, without testing it. Used by the scripts that set up a server.
class QCommandLineParser;

class SetServerCommand {
public:
    // On the program's parsed options. Exit code 0 when saved, 1 when not, 2 for no address.
    static int Main(const QCommandLineParser& parser);
};
