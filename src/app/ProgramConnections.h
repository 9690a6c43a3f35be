#pragma once

#include "platform/MailMessage.h"
#include "platform/SmtpClient.h"

#include <QObject>

class DatabaseConnection;
class QTextStream;
class Query;
class IconRegistry;

// The data module: both connections, the shared queries, the mail client and message, and the
// icons of the image numbers. One instance, `connections`, for the whole run.
class ProgramConnections : public QObject {
    Q_OBJECT

public:
    explicit ProgramConnections(QObject* parent = nullptr);
    ~ProgramConnections() override;

    // Sets up the local connection and reads the configuration file. Returns false when the
    // configuration file is missing (the error box was shown; the program must end).
    bool DataModuleCreate();

    DatabaseConnection* fbConn;
    DatabaseConnection* myConn;
    Query* fbQry;
    Query* myQry;
    SmtpClient SMTP;
    MailMessage MSG;
    IconRegistry* Icons;

    static QString LocalDatabaseFile();

    // Opens the program's database for a command without windows (the database client installs
    // its signal handlers as it connects). When the database server does not answer, its message
    // goes to `err` and the command's exit code for that (4) comes back; any other failure to
    // open is left to the command, which meets it again and reports it in its own words. 0 when
    // the command may go on.
    int ConnectForCommand(QTextStream& err);

private:
    void applyDesignValues();
};

extern ProgramConnections* connections;
