/*
 * Splits the typed location of a server database into host, port and path, and joins them again
 * for the database client and the status bar.
 */
#include "app/DatabaseLocation.h"

#include "app/Environment.h"

// The first colon ends the server part, so the path may hold more of them: "srv/3051:C:/qn.fdb"
// gives host srv, port 3051 and path C:/qn.fdb. Text without a colon, "local" included, is
// refused. `error` is written only on failure and must not be null then.
bool DatabaseLocation::Parse(const QString& text, QString* error) {
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    const QString server = colon < 0 ? QString() : text.left(colon).trimmed();
    const QString path = colon < 0 ? QString() : text.mid(colon + 1).trimmed();
    const QString host = server.section(QLatin1Char('/'), 0, 0).trimmed();
    if (host.isEmpty() || path.isEmpty()) {
        *error = QStringLiteral(
                     "Banco de dados inválido: \"%1\". Use HOST[/PORTA]:CAMINHO, por exemplo "
                     "servidor/3050:/srv/quenara/qn.fdb, ou \"local\".")
                     .arg(text);
        return false;
    }
    int port = 0;
    if (server.contains(QLatin1Char('/'))) {
        bool ok = false;
        // Takes everything after the first slash, so "srv/30/50" fails as a number instead of
        // losing its tail, and "srv/" fails as empty.
        port = server.section(QLatin1Char('/'), 1).trimmed().toInt(&ok);
        if (!ok || port < 1 || port > 65535) {
            *error =
                QStringLiteral("Porta inválida em \"%1\": use um número de 1 a 65535.").arg(text);
            return false;
        }
    }
    // Assigned only after the checks, so a refused text leaves the object as it was.
    Host = host;
    Port = port;
    Path = path;
    return true;
}

QString DatabaseLocation::ConnectionString() const {
    const QString server = Port > 0 ? QStringLiteral("%1/%2").arg(Host).arg(Port) : Host;
    return server + QLatin1Char(':') + Path;
}

QString DatabaseLocation::Description() const {
    // An installed program names the user's own folder, which is not where the program is.
    const bool perUser = Environment::UsesPerUserData();
    if (IsServer()) {
        const QString text = QStringLiteral("Banco: servidor ") + ConnectionString();
        return perUser ? text + QStringLiteral(" (configurações em %1)").arg(Environment::DataDir())
                       : text;
    }
    // DataDir ends with a slash, so "Data" follows it directly.
    return perUser ? QStringLiteral("Banco: local (%1Data/qn.fdb)").arg(Environment::DataDir())
                   : QStringLiteral("Banco: local (Data/qn.fdb)");
}
