#pragma once

#include "platform/TMailMessage.h"
#include "platform/TSmtpClient.h"

#include <QObject>

class TDbConnection;
class TQuery;
class TIconRegistry;

// The data module: both connections, the shared queries, the mail client and message, and the
// icons of the image numbers. One instance, `dm`, for the whole run.
class Tdm : public QObject {
    Q_OBJECT

public:
    explicit Tdm(QObject* parent = nullptr);
    ~Tdm() override;

    // Sets up the local connection and reads the configuration file. Returns false when the
    // configuration file is missing (the error box was shown; the program must end).
    bool DataModuleCreate();

    TDbConnection* fbConn;
    TDbConnection* myConn;
    TQuery* fbQry;
    TQuery* myQry;
    TSmtpClient SMTP;
    TMailMessage MSG;
    TIconRegistry* Icons;

    static QString LocalDatabaseFile();

private:
    void applyDesignValues();
};

extern Tdm* dm;
