#pragma once

// The command `leitor-ensaios --set-server HOST[:PORT] [--server-user NAME]`: writes the
// laboratory server's address (and login name) into System/conn.ini, as the connection dialog
// saves it, without testing it. Used by the scripts that set up a server.
class TSetServerCommand {
public:
    static int Main(int argc, char** argv);
};
