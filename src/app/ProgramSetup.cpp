#include "app/ProgramSetup.h"

#include "app/ConnectionSettingsFile.h"
#include "app/Environment.h"
#include "app/InstallSettings.h"
#include "app/ProgramConnections.h"
#include "db/DatabaseCreator.h"
#include "db/SchemaUpgrade.h"
#include "db/ServerDatabase.h"

#include <QDir>
#include <QFileInfo>

QStringList ProgramSetup::Run() {
    QStringList done;
    const QString appDir = Environment::AppDir();
    QDir().mkpath(appDir + QStringLiteral("Data"));
    QDir().mkpath(appDir + QStringLiteral("System"));

    if (!QFileInfo::exists(InstallSettings::FileName())) {
        InstallSettings::WriteDefaults();
        done << InstallSettings::FileName();
    } else {
        InstallSettings::WriteDefaults();
    }
    if (!QFileInfo::exists(ConnectionSettingsFile::FileName())) {
        ConnectionSettingsFile::WriteDefaults(ConnectionSettingsFile::FileName());
        done << ConnectionSettingsFile::FileName();
    }
    const DatabaseLocation location = InstallSettings::StoredDatabaseLocation();
    if (location.IsServer()) {
        if (ServerDatabase::Prepare(location.ConnectionString(), location.User,
                                    location.Password)) {
            done << location.ConnectionString();
        }
        return done;
    }
    const QString database = ProgramConnections::LocalDatabaseFile();
    if (!QFileInfo::exists(database)) {
        DatabaseCreator::Create(database, InstallSettings::DatabasePassword());
        done << database;
    } else {
        SchemaUpgrade::ApplyToFile(database, InstallSettings::DatabasePassword());
    }
    return done;
}
