#pragma once

#include <QString>

// Where the laboratory's server is and how to log in to it (section SourceServer of conn.ini).
struct RemoteSettings {
    QString Protocol;
    QString HostName;
    int Port = 5432;
    QString Database;
    QString UserName;
    QString Password;
};
