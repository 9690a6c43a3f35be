/*
 * Prepares the program directory and then the database. The settings files come first because the
 * location and password of the database are read from them. A server location ends the run early,
 * so the local file is then neither created nor upgraded.
 */
#include "app/uSetup.h"

#include "app/uConnIni.h"
#include "app/uDM.h"
#include "app/uEnvironment.h"
#include "app/uInstallSettings.h"
#include "db/TServerDatabase.h"
#include "db/uDatabaseCreator.h"
#include "db/uSchemaUpgrade.h"

#include <QDir>
#include <QFileInfo>

QStringList TSetup::Run() {
    QStringList done;
    const QString appDir = TEnvironment::AppDir();
    QDir().mkpath(appDir + QStringLiteral("Data"));
    QDir().mkpath(appDir + QStringLiteral("System"));

    if (!QFileInfo::exists(TInstallSettings::FileName())) {
        TInstallSettings::WriteDefaults();
        done << TInstallSettings::FileName();
    } else {
        // An existing file may still lack one of its entries; it is completed but not reported as
        // created.
        TInstallSettings::WriteDefaults();
    }
    if (!QFileInfo::exists(TConnIni::FileName())) {
        TConnIni::WriteDefaults(TConnIni::FileName());
        done << TConnIni::FileName();
    }
    const TDatabaseLocation location = TInstallSettings::DatabaseLocation();
    if (location.IsServer()) {
        if (TServerDatabase::Prepare(location.ConnectionString(), location.User,
                                     location.Password)) {
            done << location.ConnectionString();
        }
        return done;
    }
    const QString database = Tdm::LocalDatabaseFile();
    if (!QFileInfo::exists(database)) {
        TDatabaseCreator::Create(database, TInstallSettings::DatabasePassword());
        done << database;
    } else {
        // A local database that already exists is brought up to the current schema, again without
        // a line in the result.
        TSchemaUpgrade::ApplyToFile(database, TInstallSettings::DatabasePassword());
    }
    return done;
}
