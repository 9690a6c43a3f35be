/*
 * Reads and writes the installation's own settings in System/install.ini. The methods share no
 * state in memory: each builds the file name through FileName and opens the file anew. Passwords
 * for the database go through XorScramble both when written and when read, so that function must
 * undo itself, while the clearing password can only be compared through hashOf. DatabaseLocation
 * decides between a server and the local file, and takes the local password from DatabasePassword.
 */
#include "app/uInstallSettings.h"

#include "app/uEnvironment.h"
#include "app/uScramble.h"
#include "platform/IniFile.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace {
const QString kDatabase = QStringLiteral("Database");
const QString kClearing = QStringLiteral("Clearing");
const QString kShared = QStringLiteral("SharedDatabase");
}  // namespace

QString TInstallSettings::FileName() {
    return TEnvironment::AppDir() + QStringLiteral("System/install.ini");
}

QString TInstallSettings::DatabasePassword() {
    const IniFile ini(FileName());
    const QString stored = ini.ReadString(kDatabase, QStringLiteral("PASSWORD"), QString());
    // An empty entry means that no password was stored, so the default is returned as it is,
    // without unscrambling.
    return stored.isEmpty() ? DefaultDatabasePassword() : XorScramble(stored);
}

void TInstallSettings::SetDatabasePassword(const QString& password) {
    IniFile(FileName()).WriteString(kDatabase, QStringLiteral("PASSWORD"), XorScramble(password));
}

bool TInstallSettings::HasClearingPassword() {
    return !IniFile(FileName()).ReadString(kClearing, QStringLiteral("HASH"), QString()).isEmpty();
}

QString TInstallSettings::hashOf(const QString& salt, const QString& password) {
    // The colon and the two encodings are part of the stored hash: changing them, or the number of
    // rounds, makes every stored clearing password fail to match.
    QByteArray data = salt.toLatin1() + ':' + password.toUtf8();
    // A few thousand rounds make guessing from a copied file slow.
    for (int i = 0; i < 10000; ++i) {
        // The first round hashes the text, each later one the 32 raw bytes of the round before;
        // the result is 64 hex digits.
        data = QCryptographicHash::hash(data, QCryptographicHash::Sha256);
    }
    return QString::fromLatin1(data.toHex());
}

bool TInstallSettings::ClearingPasswordMatches(const QString& typed) {
    const IniFile ini(FileName());
    const QString salt = ini.ReadString(kClearing, QStringLiteral("SALT"), QString());
    const QString hash = ini.ReadString(kClearing, QStringLiteral("HASH"), QString());
    // Without a stored hash nothing matches, not even an empty entry.
    return !hash.isEmpty() && hashOf(salt, typed) == hash;
}

void TInstallSettings::SetClearingPassword(const QString& password) {
    QByteArray saltBytes(16, Qt::Uninitialized);
    // Four 32-bit numbers fill exactly the 16 bytes, which become 32 hex digits.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(saltBytes.data()), 4);
    const QString salt = QString::fromLatin1(saltBytes.toHex());
    IniFile ini(FileName());
    // The salt is new on each call, so salt and hash must be replaced together.
    ini.WriteString(kClearing, QStringLiteral("SALT"), salt);
    ini.WriteString(kClearing, QStringLiteral("HASH"), hashOf(salt, password));
}

TDatabaseLocation TInstallSettings::DatabaseLocation() {
    const IniFile ini(FileName());
    TDatabaseLocation location;
    location.Host = ini.ReadString(kShared, QStringLiteral("HOSTNAME"), QString());
    if (!location.IsServer()) {
        location.Password = DatabasePassword();
        location.User = TDatabaseLocation::DefaultUser();
        return location;
    }
    // Missing or non-numeric text gives 0, and SetDatabaseLocation writes 0 back as an empty
    // entry.
    location.Port = ini.ReadString(kShared, QStringLiteral("PORT"), QString()).toInt();
    location.Path = ini.ReadString(kShared, QStringLiteral("DATABASE"), QString());
    location.User = ini.ReadString(kShared, QStringLiteral("USER_NAME"), QString());
    if (location.User.isEmpty()) {
        location.User = TDatabaseLocation::DefaultUser();
    }
    location.Password = XorScramble(ini.ReadString(kShared, QStringLiteral("PASSWORD"), QString()));
    return location;
}

void TInstallSettings::SetDatabaseLocation(const TDatabaseLocation& location) {
    IniFile ini(FileName());
    ini.WriteString(kShared, QStringLiteral("HOSTNAME"), location.Host);
    ini.WriteString(kShared, QStringLiteral("PORT"),
                    location.Port > 0 ? QString::number(location.Port) : QString());
    ini.WriteString(kShared, QStringLiteral("DATABASE"), location.Path);
    ini.WriteString(kShared, QStringLiteral("USER_NAME"), location.User);
    ini.WriteString(kShared, QStringLiteral("PASSWORD"), XorScramble(location.Password));
}

void TInstallSettings::SetLocalDatabase() {
    // Overwrites the five shared entries, so values of an earlier server do not stay behind.
    SetDatabaseLocation(TDatabaseLocation());
}

void TInstallSettings::WriteDefaults() {
    const IniFile ini(FileName());
    // Reads the entry itself, because DatabasePassword would put the default in place of an empty
    // one and hide the gap.
    if (ini.ReadString(kDatabase, QStringLiteral("PASSWORD"), QString()).isEmpty()) {
        SetDatabasePassword(DefaultDatabasePassword());
    }
    if (!HasClearingPassword()) {
        SetClearingPassword(DefaultClearingPassword());
    }
}
