/*
 * Loads and saves the remote server, mail and start-up settings in one INI file, passing each
 * value through XorScramble on writing and again on reading. readValue and writeValue keep that
 * rule for access through IniFile; defaultLine keeps it for WriteDefaults, which builds the file's
 * bytes itself. A value that skipped the step would be read back wrongly. Load fills the caller's
 * structures in place, so what they hold beforehand is what remains after a failure.
 */
#include "app/ConnectionSettingsFile.h"

#include "app/Environment.h"
#include "app/Helpers.h"
#include "app/Scramble.h"
#include "platform/AppError.h"
#include "platform/IniFile.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QFileInfo>

#include <limits>

namespace {
const QString kRemote = QStringLiteral("SourceServer");
const QString kMail = QStringLiteral("MailServer");
const QString kStart = QStringLiteral("Start");
constexpr char kOpenFleet[] = "OPEN_FLEET";
constexpr char kAllowUnencrypted[] = "ALLOW_UNENCRYPTED";
constexpr char kProtocol[] = "postgresql-9";
constexpr char kDatabase[] = "quenara";

QString readValue(const IniFile& ini, const QString& section, const char* key,
                  const QString& missing = QString()) {
    // The default passes through XorScramble as well, so `missing` must be given in its stored
    // form, as the two scrambled port constants are.
    return XorScramble(ini.ReadString(section, QLatin1String(key), missing));
}

// Decimal text to an integer, failing with the platform's own conversion message.
int StrToInt(const QString& text) {
    bool ok = false;
    // toLongLong ignores surrounding blanks; emptying the text first makes " 25" fail like any
    // other non-number.
    const QString digits = text.trimmed() == text ? text : QString();
    const qlonglong value = digits.toLongLong(&ok, 10);
    // Parsing in 64 bits lets 3000000000 be read and then refused here, instead of being cut by
    // the cast to int.
    if (!ok || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        throw AppError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    }
    return int(value);
}

void writeValue(IniFile& ini, const QString& section, const char* key, const QString& value) {
    ini.WriteString(section, QLatin1String(key), XorScramble(value));
}

QByteArray defaultLine(const char* key, const QString& value) {
    return QByteArray(key) + '=' + XorScramble(value).toLatin1() + "\r\n";
}
}  // namespace

QString ConnectionSettingsFile::FileName() {
    return Environment::DataDir() + QStringLiteral("System/conn.ini");
}

bool ConnectionSettingsFile::Load(RemoteSettings& remote, MailSettings& mail) {
    const QString fileName = FileName();
    // A directory or a device in the file's place counts as no file (and is never read).
    if (!QFileInfo(fileName).isFile()) {
        return false;
    }
    // A problem from here on is shown and the result is still true: false means only that there is
    // no file.
    try {
        const IniFile ini(fileName);
        if (!ini.SectionExists(kRemote)) {
            // Thrown rather than shown directly, so it ends in the same warning box as a bad
            // value; neither structure has been changed at this point.
            throw AppError(QString::fromUtf8(MissingRemoteText));
        }
        readRemote(ini, remote);
        readMail(ini, mail);
    } catch (const AppError& error) {
        WarnBox(error.Message());
    } catch (const std::exception& error) {
        WarnBox(QString::fromLocal8Bit(error.what()));
    }
    return true;
}

// Fields are assigned one by one, so a bad PORT throws with protocol and host already replaced,
// while database, user name and password stay as the caller passed them. Load then skips readMail
// too.
void ConnectionSettingsFile::readRemote(const IniFile& ini, RemoteSettings& remote) {
    remote.Protocol = readValue(ini, kRemote, "PROTOCOL");
    remote.HostName = readValue(ini, kRemote, "HOSTNAME");
    remote.Port = StrToInt(readValue(ini, kRemote, "PORT", QLatin1String(kScrambledRemotePort)));
    remote.Database = readValue(ini, kRemote, "DATABASE");
    remote.UserName = readValue(ini, kRemote, "USER_NAME");
    remote.Password = readValue(ini, kRemote, "PASSWORD");
}

// Runs after the remote settings are complete, so a bad mail port leaves those in force and only
// Host replaced here.
void ConnectionSettingsFile::readMail(const IniFile& ini, MailSettings& mail) {
    mail.Host = readValue(ini, kMail, "HOST");
    mail.Port = StrToInt(readValue(ini, kMail, "PORT", QLatin1String(kScrambledMailPort)));
    mail.UserName = readValue(ini, kMail, "USER_NAME");
    mail.Password = readValue(ini, kMail, "PASSWORD");
    mail.Email = readValue(ini, kMail, "EMAIL");
    mail.EmailName = readValue(ini, kMail, "EMAIL_NAME");
    mail.AllowUnencrypted = readValue(ini, kMail, kAllowUnencrypted) == QLatin1String("1");
}

void ConnectionSettingsFile::SaveRemote(const RemoteSettings& settings) {
    IniFile ini(FileName(), WholeFile::Access::OwnerOnly);
    // Protocol and database are written as the fixed names, whatever the settings hold in those
    // two members.
    writeValue(ini, kRemote, "PROTOCOL", QLatin1String(kProtocol));
    writeValue(ini, kRemote, "HOSTNAME", settings.HostName);
    writeValue(ini, kRemote, "PORT", QString::number(settings.Port));
    writeValue(ini, kRemote, "DATABASE", QLatin1String(kDatabase));
    if (!settings.UserName.isEmpty()) {
        writeValue(ini, kRemote, "USER_NAME", settings.UserName);
    }
    if (!settings.Password.isEmpty()) {
        writeValue(ini, kRemote, "PASSWORD", settings.Password);
    }
}

// Unlike SaveRemote, this writes empty texts too, so clearing the user name or password in the
// settings clears the stored one.
void ConnectionSettingsFile::SaveMail(const MailSettings& settings) {
    IniFile ini(FileName(), WholeFile::Access::OwnerOnly);
    writeValue(ini, kMail, "HOST", settings.Host);
    writeValue(ini, kMail, "PORT", QString::number(settings.Port));
    writeValue(ini, kMail, "USER_NAME", settings.UserName);
    writeValue(ini, kMail, "PASSWORD", settings.Password);
    writeValue(ini, kMail, "EMAIL", settings.Email);
    writeValue(ini, kMail, "EMAIL_NAME", settings.EmailName);
    writeValue(ini, kMail, kAllowUnencrypted,
               settings.AllowUnencrypted ? QStringLiteral("1") : QStringLiteral("0"));
}

bool ConnectionSettingsFile::OpenFleetAtStart() {
    const QString fileName = FileName();
    // The file test comes first: by short circuit, no IniFile is built on a missing file or a
    // directory.
    return QFileInfo(fileName).isFile() &&
           readValue(IniFile(fileName), kStart, kOpenFleet) == QLatin1String("1");
}

void ConnectionSettingsFile::SaveOpenFleetAtStart(bool open) {
    IniFile ini(FileName());
    writeValue(ini, kStart, kOpenFleet, open ? QStringLiteral("1") : QStringLiteral("0"));
}

// Sections and keys must be the ones readRemote and readMail look up. The ports need real numbers,
// because StrToInt refuses an empty text; the blank entries are read as plain text without a
// check.
void ConnectionSettingsFile::WriteDefaults(const QString& fileName) {
    const QByteArray content =
        "[SourceServer]\r\n" + defaultLine("PROTOCOL", QLatin1String(kProtocol)) +
        defaultLine("HOSTNAME", QStringLiteral("localhost")) +
        defaultLine("PORT", QStringLiteral("5432")) +
        defaultLine("DATABASE", QLatin1String(kDatabase)) + defaultLine("USER_NAME", QString()) +
        defaultLine("PASSWORD", QString()) + "\r\n[MailServer]\r\n" +
        defaultLine("HOST", QString()) + defaultLine("PORT", QStringLiteral("25")) +
        defaultLine("USER_NAME", QString()) + defaultLine("PASSWORD", QString()) +
        defaultLine("EMAIL", QString()) + defaultLine("EMAIL_NAME", QString());
    // A new installation may not have the folder yet, so it is created before the file.
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    WholeFile::Write(fileName, content, WholeFile::Access::OwnerOnly);
}
