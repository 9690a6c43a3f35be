#pragma once

#include "app/DatabaseLocation.h"

#include <QString>

// Settings of the installation rather than of the user, in System/install.ini: the password of
// the local database user, the clearing password (kept only as a salted hash) and the server
// database that the workstation shares with others, when it uses one (section SharedDatabase,
// its password scrambled).
class InstallSettings {
public:
    static QString FileName();

    static QString DatabasePassword();
    static void SetDatabasePassword(const QString& password);

    static bool HasClearingPassword();
    static bool ClearingPasswordMatches(const QString& typed);
    static void SetClearingPassword(const QString& password);

    // The embedded file (the default) or the server database set by --set-database.
    static DatabaseLocation StoredDatabaseLocation();
    static void SetDatabaseLocation(const DatabaseLocation& location);
    // Back to the embedded file Data/qn.fdb.
    static void SetLocalDatabase();

    // Writes what is missing for a new installation; keeps what is there.
    static void WriteDefaults();

    static QString DefaultDatabasePassword() { return QStringLiteral("masterkey"); }
    static QString DefaultClearingPassword() { return QStringLiteral("TELVIX.01"); }

private:
    static QString hashOf(const QString& salt, const QString& password);
};
