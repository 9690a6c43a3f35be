/*
 * Keeps the installation's passwords and database location in install.ini. Each call builds its
 * own IniFile, and the class holds no state between calls. Database passwords go through
 * XorScramble both when written and when read, while the clearing password is stored one way only,
 * as a salt and a repeated hash. The stored location turns on its host entry: without a server it
 * takes the local password and the default user, with one it takes the SharedDatabase entries.
 * Whatever writes the file asks for owner-only access.
 */
#include "app/InstallSettings.h"

#include "app/Environment.h"
#include "app/Scramble.h"
#include "platform/IniFile.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace {
const QString kDatabase = QStringLiteral("Database");
const QString kClearing = QStringLiteral("Clearing");
const QString kShared = QStringLiteral("SharedDatabase");
}  // namespace

QString InstallSettings::FileName() {
    return Environment::DataDir() + QStringLiteral("System/install.ini");
}

QString InstallSettings::DatabasePassword() {
    const IniFile ini(FileName());
    const QString stored = ini.ReadString(kDatabase, QStringLiteral("PASSWORD"), QString());
    // A missing entry and an empty one look alike here; both give the default, which is returned
    // as it is because it never came scrambled from the file.
    return stored.isEmpty() ? DefaultDatabasePassword() : XorScramble(stored);
}

void InstallSettings::SetDatabasePassword(const QString& password) {
    IniFile(FileName(), WholeFile::Access::OwnerOnly)
        .WriteString(kDatabase, QStringLiteral("PASSWORD"), XorScramble(password));
}

bool InstallSettings::HasClearingPassword() {
    return !IniFile(FileName()).ReadString(kClearing, QStringLiteral("HASH"), QString()).isEmpty();
}

QString InstallSettings::hashOf(const QString& salt, const QString& password) {
    // The salt, the colon, the encodings and the round count are all part of the stored format:
    // changing one makes existing hashes stop matching. Each round hashes the 32 raw bytes of the
    // round before, and the result is 64 hex digits.
    QByteArray data = salt.toLatin1() + ':' + password.toUtf8();
    // A few thousand rounds make guessing from a copied file slow.
    for (int i = 0; i < 10000; ++i) {
        data = QCryptographicHash::hash(data, QCryptographicHash::Sha256);
    }
    return QString::fromLatin1(data.toHex());
}

bool InstallSettings::ClearingPasswordMatches(const QString& typed) {
    const IniFile ini(FileName());
    const QString salt = ini.ReadString(kClearing, QStringLiteral("SALT"), QString());
    const QString hash = ini.ReadString(kClearing, QStringLiteral("HASH"), QString());
    // Without a stored hash nothing matches, not even an empty entry.
    return !hash.isEmpty() && hashOf(salt, typed) == hash;
}

void InstallSettings::SetClearingPassword(const QString& password) {
    QByteArray saltBytes(16, Qt::Uninitialized);
    // The count is in 32-bit words: 4 x 4 bytes fill the 16 reserved above, so the two numbers
    // change together.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(saltBytes.data()), 4);
    const QString salt = QString::fromLatin1(saltBytes.toHex());
    IniFile ini(FileName(), WholeFile::Access::OwnerOnly);
    ini.WriteString(kClearing, QStringLiteral("SALT"), salt);
    ini.WriteString(kClearing, QStringLiteral("HASH"), hashOf(salt, password));
}

DatabaseLocation InstallSettings::StoredDatabaseLocation() {
    const IniFile ini(FileName());
    DatabaseLocation location;
    location.Host = ini.ReadString(kShared, QStringLiteral("HOSTNAME"), QString());
    if (!location.IsServer()) {
        location.Password = DatabasePassword();
        location.User = DatabaseLocation::DefaultUser();
        return location;
    }
    // An empty or non-numeric entry reads as 0, and SetDatabaseLocation writes 0 back as an empty
    // entry.
    location.Port = ini.ReadString(kShared, QStringLiteral("PORT"), QString()).toInt();
    location.Path = ini.ReadString(kShared, QStringLiteral("DATABASE"), QString());
    location.User = ini.ReadString(kShared, QStringLiteral("USER_NAME"), QString());
    if (location.User.isEmpty()) {
        location.User = DatabaseLocation::DefaultUser();
    }
    location.Password = XorScramble(ini.ReadString(kShared, QStringLiteral("PASSWORD"), QString()));
    return location;
}

void InstallSettings::SetDatabaseLocation(const DatabaseLocation& location) {
    IniFile ini(FileName(), WholeFile::Access::OwnerOnly);
    ini.WriteString(kShared, QStringLiteral("HOSTNAME"), location.Host);
    ini.WriteString(kShared, QStringLiteral("PORT"),
                    location.Port > 0 ? QString::number(location.Port) : QString());
    ini.WriteString(kShared, QStringLiteral("DATABASE"), location.Path);
    ini.WriteString(kShared, QStringLiteral("USER_NAME"), location.User);
    ini.WriteString(kShared, QStringLiteral("PASSWORD"), XorScramble(location.Password));
}

void InstallSettings::SetLocalDatabase() {
    SetDatabaseLocation(DatabaseLocation());
}

void InstallSettings::WriteDefaults() {
    const IniFile ini(FileName());
    // Looks at the raw entry, since DatabasePassword() would answer with the default and hide that
    // nothing is stored.
    if (ini.ReadString(kDatabase, QStringLiteral("PASSWORD"), QString()).isEmpty()) {
        SetDatabasePassword(DefaultDatabasePassword());
    }
    if (!HasClearingPassword()) {
        SetClearingPassword(DefaultClearingPassword());
    }
}
