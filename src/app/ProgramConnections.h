#pragma once

#include "platform/MailMessage.h"
#include "platform/SmtpClient.h"

#include <QObject>

class DatabaseConnection;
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

private:
    void applyDesignValues();
};

extern ProgramConnections* connections;
