#include "app/SetDatabaseCommand.h"

#include "app/DatabaseLocation.h"
#include "app/ErrorGuard.h"
#include "app/InstallSettings.h"
#include "app/PasswordSource.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {
// The first line of the file, without its line end; false when it cannot be read.
}  // namespace

int SetDatabaseCommand::Main(const QCommandLineParser& parser) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QString value = parser.value(QStringLiteral("set-database")).trimmed();
    DatabaseLocation location;
    if (value.compare(QLatin1String("local"), Qt::CaseInsensitive) != 0) {
        QString error;
        if (!location.Parse(value, &error)) {
            err << error << Qt::endl;
            return 2;
        }
        location.User = parser.isSet(QStringLiteral("db-user"))
                            ? parser.value(QStringLiteral("db-user"))
                            : DatabaseLocation::DefaultUser();
        location.Password = InstallSettings::DatabasePassword();
        const QString passwordFile = parser.value(QStringLiteral("db-password-file"));
        if (!passwordFile.isEmpty() &&
            !PasswordSource::ReadFirstLine(passwordFile, location.Password)) {
            err << QStringLiteral("Não foi possível ler o arquivo de senha: %1").arg(passwordFile)
                << Qt::endl;
            return 1;
        }
    }
    try {
        QDir().mkpath(QFileInfo(InstallSettings::FileName()).absolutePath());
        InstallSettings::SetDatabaseLocation(location);
    } catch (...) {
        err << ErrorGuard::CurrentExceptionMessage() << Qt::endl;
        return 1;
    }
    out << InstallSettings::StoredDatabaseLocation().Description() << Qt::endl;
    return 0;
}
