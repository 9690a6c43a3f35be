#include "app/ProgramConnections.h"

#include "app/AppServices.h"
#include "app/ConnectionSettingsFile.h"
#include "app/Environment.h"
#include "app/ErrorGuard.h"
#include "app/InstallSettings.h"
#include "app/LabConnectionFailure.h"
#include "app/MailSettings.h"
#include "app/ProgramSetup.h"
#include "app/RemoteSettings.h"
#include "db/DatabaseFileProblem.h"
#include "db/SchemaUpgrade.h"
#include "db/ServerDatabase.h"
#include "platform/DatabaseConnection.h"
#include "platform/IconRegistry.h"
#include "platform/Query.h"

#include <QTextStream>

ProgramConnections* connections = nullptr;

ProgramConnections::ProgramConnections(QObject* parent)
    : QObject(parent),
      fbConn(
          new DatabaseConnection(QStringLiteral("fbConn"), QStringLiteral("firebird-2.5"), this)),
      myConn(
          new DatabaseConnection(QStringLiteral("myConn"), QStringLiteral("postgresql-9"), this)),
      fbQry(new Query(fbConn, this)),
      myQry(new Query(myConn, this)),
      Icons(new IconRegistry(this)) {
    fbQry->setObjectName(QStringLiteral("fbQry"));
    myQry->setObjectName(QStringLiteral("myQry"));
    applyDesignValues();
    fbConn->SetAfterConnect([this] { SchemaUpgrade::Apply(*fbConn); });
    // The file checks concern the embedded file; a server reports its own problems.
    fbConn->SetBeforeConnect([this] {
        if (fbConn->HostName().isEmpty()) {
            DatabaseFileProblem::CheckBeforeOpening(LocalDatabaseFile());
        }
    });
    fbConn->SetOpenFailureText([this](const QString& message) {
        if (fbConn->HostName().isEmpty()) {
            return DatabaseFileProblem::Describe(LocalDatabaseFile(), message);
        }
        ServerDatabase::ThrowOpenFailure(
            InstallSettings::StoredDatabaseLocation().ConnectionString(), message);
    });
    myConn->SetOpenFailureText([this](const QString& message) {
        return LabConnectionFailure::Describe(myConn->HostName(), myConn->Port(), message);
    });
    connections = this;
}

ProgramConnections::~ProgramConnections() {
    if (connections == this) {
        connections = nullptr;
    }
}

QString ProgramConnections::LocalDatabaseFile() {
    return Environment::DataDir() + QStringLiteral("Data/qn.fdb");
}

void ProgramConnections::applyDesignValues() {
    fbConn->SetUser(QStringLiteral("SYSDBA"));
    myConn->SetPort(5432);
    // An unreachable laboratory server is reported after 10 seconds instead of the system's
    // TCP time-out of minutes.
    myConn->SetConnectOptions(QStringLiteral("connect_timeout=10"));
    SMTP.HeloName = QStringLiteral("Sistema Quenara Telvix");
}

bool ProgramConnections::DataModuleCreate() {
    myConn->Disconnect();
    fbConn->Disconnect();
    // An installed program lays out the user's own data folder on its first start.
    try {
        ProgramSetup::RunOnFirstStart();
    } catch (...) {
        services->Out.Error(ErrorGuard::CurrentExceptionMessage());
        return false;
    }
    const DatabaseLocation database = InstallSettings::StoredDatabaseLocation();
    fbConn->SetHostName(database.Host);
    fbConn->SetPort(database.Port);
    fbConn->SetDatabase(database.IsServer() ? database.Path : LocalDatabaseFile());
    fbConn->SetUser(database.User);
    fbConn->SetPassword(database.Password);

    RemoteSettings remote;
    remote.Protocol = myConn->Protocol();
    remote.Port = myConn->Port();
    MailSettings mail;
    mail.Port = SMTP.Port;
    if (!ConnectionSettingsFile::Load(remote, mail)) {
        services->Out.Error(QString::fromUtf8(ConnectionSettingsFile::MissingFileText));
        return false;
    }
    if (!remote.Protocol.isEmpty()) {
        myConn->SetProtocol(remote.Protocol);
    }
    myConn->SetHostName(remote.HostName);
    myConn->SetPort(remote.Port);
    myConn->SetDatabase(remote.Database);
    myConn->SetUser(remote.UserName);
    myConn->SetPassword(remote.Password);
    SMTP.Host = mail.Host;
    SMTP.Port = mail.Port;
    SMTP.UserName = mail.UserName;
    SMTP.Password = mail.Password;
    SMTP.AllowUnencrypted = mail.AllowUnencrypted;
    MSG.FromAddress = mail.Email;
    MSG.FromName = mail.EmailName;
    return true;
}

int ProgramConnections::ConnectForCommand(QTextStream& err) {
    try {
        fbConn->Connect();
    } catch (const ServerUnreachable& error) {
        err << QString(error.Message()).replace(QLatin1String("\r\n"), QLatin1String("\n"))
            << Qt::endl;
        return ErrorGuard::kServerUnreachable;
    } catch (...) {
    }
    return 0;
}
