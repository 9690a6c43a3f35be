#include "app/ProgramSetup.h"

#include "app/ConnectionSettingsFile.h"
#include "app/Environment.h"
#include "app/InstallSettings.h"
#include "app/ProgramConnections.h"
#include "db/DatabaseCreator.h"
#include "db/SchemaUpgrade.h"
#include "db/ServerDatabase.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {
constexpr QFileDevice::Permissions kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadUser | QFileDevice::WriteUser;
constexpr QFileDevice::Permissions kOwnerDir =
    kOwnerFile | QFileDevice::ExeOwner | QFileDevice::ExeUser;

const QStringList kDataFolders{QStringLiteral("Data"), QStringLiteral("System")};
}  // namespace

QString ProgramSetup::DataFolderLine() {
    return QStringLiteral("Pasta dos dados: ") + Environment::DataDir();
}

void ProgramSetup::RunOnFirstStart() {
    if (Environment::UsesPerUserData() && !QFileInfo::exists(InstallSettings::FileName())) {
        Run();
    }
}

QStringList ProgramSetup::Run() {
    QStringList done;
    const QString dataDir = Environment::DataDir();
    createDataFolders(dataDir);
    if (Environment::UsesPerUserData()) {
        done << copyTemplates(dataDir);
    }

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
    } else {
        const QString database = ProgramConnections::LocalDatabaseFile();
        if (!QFileInfo::exists(database)) {
            DatabaseCreator::Create(database, InstallSettings::DatabasePassword());
            done << database;
        } else {
            SchemaUpgrade::ApplyToFile(database, InstallSettings::DatabasePassword());
        }
    }
    if (Environment::UsesPerUserData()) {
        restrictToOwner(dataDir);
    }
    // The settings hold passwords: an older build left them readable by every user.
    for (const QString& secrets :
         {InstallSettings::FileName(), ConnectionSettingsFile::FileName()}) {
        QFile::setPermissions(secrets, kOwnerFile);
    }
    return done;
}

void ProgramSetup::createDataFolders(const QString& dataDir) {
    for (const QString& folder : kDataFolders) {
        const QString path = dataDir + folder;
        if (!QFileInfo::exists(path)) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            // Created private from the start, so that no other user ever sees a file in it.
            QDir().mkdir(path, kOwnerDir);
        }
    }
}

// The installation's own column lists (Data/*.xml) are this user's to change from then on.
QStringList ProgramSetup::copyTemplates(const QString& dataDir) {
    QStringList copied;
    const QDir templates(Environment::AppDir() + QStringLiteral("Data"));
    for (const QString& name : templates.entryList({QStringLiteral("*.xml")}, QDir::Files)) {
        const QString target = dataDir + QStringLiteral("Data/") + name;
        if (!QFileInfo::exists(target) && QFile::copy(templates.filePath(name), target)) {
            copied << target;
        }
    }
    return copied;
}

// Folders 0700 and files 0600: also what an older run or the database engine left wider.
void ProgramSetup::restrictToOwner(const QString& dataDir) {
    QFile::setPermissions(dataDir, kOwnerDir);
    for (const QString& folder : kDataFolders) {
        QFile::setPermissions(dataDir + folder, kOwnerDir);
        QDirIterator entries(dataDir + folder,
                             QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                             QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            const QFileInfo entry(entries.next());
            if (!entry.isSymLink()) {
                QFile::setPermissions(entry.filePath(), entry.isDir() ? kOwnerDir : kOwnerFile);
            }
        }
    }
}
