#include "settings/SetServerCommand.h"

#include "app/ConnectionSettingsFile.h"
#include "app/ErrorGuard.h"
#include "app/Helpers.h"
#include "app/RemoteSettings.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QTextStream>

int SetServerCommand::Main(const QCommandLineParser& parser) {
    QTextStream err(stderr);
    if (parser.value(QStringLiteral("set-server")).isEmpty()) {
        err << "uso: leitor-ensaios --set-server HOST[:PORTA] [--server-user NOME]" << Qt::endl;
        return 2;
    }
    if (!QFileInfo::exists(ConnectionSettingsFile::FileName())) {
        err << ConnectionSettingsFile::MissingFileText << Qt::endl;
        return 1;
    }
    QString text = parser.value(QStringLiteral("set-server"));
    if (!text.contains(QLatin1Char(':'))) {
        text += QStringLiteral(":5432");
    }
    try {
        RemoteSettings settings;
        settings.HostName = text.section(QLatin1Char(':'), 0, 0);
        settings.Port = DecimalToInt(text.section(QLatin1Char(':'), 1));
        settings.UserName = parser.value(QStringLiteral("server-user"));
        ConnectionSettingsFile::SaveRemote(settings);
    } catch (...) {
        err << ErrorGuard::CurrentExceptionMessage() << Qt::endl;
        return 1;
    }
    return 0;
}
