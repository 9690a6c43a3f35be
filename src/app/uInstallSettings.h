#pragma once

#include <QString>

// Settings of the installation rather than of the user, in System/install.ini: the password of
// the local database user and the clearing password, the latter kept only as a salted hash.
class TInstallSettings {
public:
    static QString FileName();

    static QString DatabasePassword();
    static void SetDatabasePassword(const QString& password);

    static bool HasClearingPassword();
    static bool ClearingPasswordMatches(const QString& typed);
    static void SetClearingPassword(const QString& password);

    // Writes what is missing for a new installation; keeps what is there.
    static void WriteDefaults();

    static QString DefaultDatabasePassword() { return QStringLiteral("masterkey"); }
    static QString DefaultClearingPassword() { return QStringLiteral("TELVIX.01"); }

private:
    static QString hashOf(const QString& salt, const QString& password);
};
