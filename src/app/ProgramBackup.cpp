/*
 * Backs up and restores the program's database, a local file or one on a server, on top of
 * DatabaseBackup. A restore refuses a database with other connections, then restores into a side
 * database and checks its tables and schema version before the current one is replaced; the
 * replaced one is kept under a suffix of its own. Locally the switch is made by renaming files, on
 * a server by restoring again. An automatic copy is also hooked in before schema upgrades, and old
 * automatic copies are pruned.
 */
#include "app/ProgramBackup.h"

#include "app/Environment.h"
#include "app/InstallSettings.h"
#include "app/ProgramConnections.h"
#include "db/SchemaUpgrade.h"
#include "platform/AppError.h"
#include "platform/DatabaseConnection.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUuid>
#include <QVariant>

namespace {
const QString kRestoring = QStringLiteral(".restaurando");
const QString kPrevious = QStringLiteral(".anterior");

// A connection of its own to `database`, closed when it goes out of scope.
class OwnConnection {
public:
    // Qt knows connections by name, so a fresh UUID lets several of these exist at once without
    // one replacing another. If Connect() throws, the destructor below does not run, though
    // m_connection is still destroyed.
    explicit OwnConnection(const DatabaseBackup::Database& database)
        : m_connection(
              QStringLiteral("backup-") + QUuid::createUuid().toString(QUuid::WithoutBraces),
              QStringLiteral("firebird-2.5")) {
        m_connection.SetHostName(database.Host);
        m_connection.SetPort(database.Port);
        m_connection.SetDatabase(database.Path);
        m_connection.SetUser(database.User);
        m_connection.SetPassword(database.Password);
        m_connection.Connect();
    }
    ~OwnConnection() { m_connection.Disconnect(); }

    DatabaseConnection& connection() { return m_connection; }

    // The rows of a query, its first column as text, the query released before returning.
    QStringList column(const QString& sql, int columns = 1) {
        QStringList values;
        QSqlQuery query(m_connection.Handle());
        if (!query.exec(sql)) {
            throw DatabaseError(query.lastError().text());
        }
        while (query.next()) {
            QStringList row;
            for (int i = 0; i < columns; ++i) {
                // Trimming removes the blanks with which Firebird pads CHAR columns; a null
                // becomes empty text. With more than one column, each row becomes a single entry
                // joined by tabs.
                row << query.value(i).toString().trimmed();
            }
            values << row.join(QLatin1Char('\t'));
        }
        return values;
    }

private:
    DatabaseConnection m_connection;
};

// Lets a message of several lines stand inside a sentence: "a\nb" becomes "a; b".
QString oneLine(QString text) {
    return text.replace(QLatin1Char('\n'), QStringLiteral("; ")).trimmed();
}

// Why the engine could not restore a file, in Portuguese, with the engine's own words after it.
QString restoreFailure(const QString& engineMessage) {
    const auto says = [&engineMessage](const char* words) {
        return engineMessage.contains(QLatin1String(words), Qt::CaseInsensitive);
    };
    QString why;
    // The groups are tried in order, so a message with words from both counts as not being a
    // backup. Unrecognised messages are passed on without an explanation in front.
    if (says("expected backup description record") || says("unsupported version") ||
        says("not a valid backup")) {
        why = QStringLiteral("o arquivo não é uma cópia de segurança do Firebird");
    } else if (says("I/O error while reading") || says("end of file") || says("checksum")) {
        why = QStringLiteral("o arquivo está incompleto ou danificado");
    } else {
        return oneLine(engineMessage);
    }
    return QStringLiteral("%1 (%2)").arg(why, oneLine(engineMessage));
}

// An empty Host is the mark of the embedded file. It decides whether file checks and renames may
// be used or everything must go through the engine.
bool isLocal(const DatabaseBackup::Database& database) {
    return database.Host.isEmpty();
}
}  // namespace

DatabaseBackup::Database ProgramBackup::CurrentDatabase() {
    const DatabaseLocation location = InstallSettings::StoredDatabaseLocation();
    DatabaseBackup::Database database;
    database.Host = location.Host;
    database.Port = location.Port;
    // The stored location gives no file for the embedded case, so the path comes from
    // ProgramConnections, while Host stays empty for isLocal.
    database.Path = location.IsServer() ? location.Path : ProgramConnections::LocalDatabaseFile();
    database.User = location.User;
    database.Password = location.Password;
    return database;
}

DatabaseBackup::Database ProgramBackup::DatabaseOf(const DatabaseConnection& connection) {
    // Filled by position, so the values must follow the field order of DatabaseBackup::Database.
    DatabaseBackup::Database database{connection.HostName(), connection.Port(),
                                      connection.Database(), connection.User(),
                                      connection.Password()};
    // A connection may also name a server database in the engine's own form, host/port:path.
    DatabaseLocation location;
    QString unused;
    // An absolute path is ruled out first, so that a plain file name with a drive letter is not
    // read as host and path. "srv/3050:/dados/qn.fdb" becomes host srv, port 3050 and path
    // /dados/qn.fdb; text that does not parse is left as it was, and so is the unused error text.
    if (database.Host.isEmpty() && !QDir::isAbsolutePath(database.Path) &&
        location.Parse(database.Path, &unused)) {
        database.Host = location.Host;
        database.Port = location.Port;
        database.Path = location.Path;
    }
    return database;
}

QString ProgramBackup::WriteAutomatic(const DatabaseBackup::Database& database,
                                      const QString& reason) {
    const QString folder = Environment::DataDir() + QStringLiteral("Data/copias");
    // The time runs from year to second in fixed widths, so sorting by name sorts by age, which
    // the pruning below relies on. Two copies with the same reason in the same second would share
    // a name.
    const QString name =
        QStringLiteral("qn-%1-%2.fbk")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss")),
                 reason);
    const QString fileName = folder + QLatin1Char('/') + name;
    try {
        if (!QDir().mkpath(folder)) {
            throw AppError(QStringLiteral("a pasta %1 não pôde ser criada").arg(folder));
        }
        DatabaseBackup::Write(database, fileName);
    } catch (const AppError& error) {
        // A folder that cannot be made and a backup that fails both end here, so the caller gets
        // one sentence naming the intended file.
        throw AppError(QStringLiteral("A cópia de segurança automática %1 não foi feita: %2")
                           .arg(fileName, oneLine(error.Message())));
    }
    if (Environment::UsesPerUserData()) {
        // The folder needs the execute bit to be entered, the file does not. The results are not
        // tested: a copy whose permissions could not be narrowed still counts as made.
        QFile::setPermissions(
            folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile::setPermissions(fileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // The names sort by their time: the oldest go first.
    const QStringList copies = QDir(folder).entryList({QStringLiteral("qn-*.fbk")}, QDir::Files,
                                                      QDir::Name | QDir::Reversed);
    // The list is newest first and mid() skips the copies to keep, the one just written among
    // them. With a limit of 5 and 7 files, the last two are removed; with 5 or fewer, mid() is
    // empty and nothing is.
    for (const QString& old : copies.mid(kKeptAutomaticCopies)) {
        QFile::remove(folder + QLatin1Char('/') + old);
    }
    return fileName;
}

void ProgramBackup::CopyBeforeEveryUpgrade() {
    SchemaUpgrade::SetBeforeUpgrade([](DatabaseConnection& connection, int version) {
        try {
            // Copies the database behind the connection being upgraded, which need not be the one
            // that CurrentDatabase() names.
            const QString copy =
                WriteAutomatic(DatabaseOf(connection), QStringLiteral("atualizacao"));
            QTextStream(stderr) << QStringLiteral(
                                       "Cópia de segurança do banco de dados antes da "
                                       "atualização do esquema %1 para o %2: %3")
                                       .arg(version)
                                       .arg(SchemaUpgrade::CurrentVersion)
                                       .arg(copy)
                                << Qt::endl;
        } catch (const AppError& error) {
            // Rethrown, not just reported: the exception leaves the callback as a DatabaseError,
            // with the assurance that the database was not changed.
            throw DatabaseError(error.Message() + QStringLiteral(" O banco de dados não foi "
                                                                 "atualizado nem alterado."));
        }
    });
}

QString ProgramBackup::CurrentDatabaseName() {
    const DatabaseLocation location = InstallSettings::StoredDatabaseLocation();
    return location.IsServer() ? location.ConnectionString()
                               : ProgramConnections::LocalDatabaseFile();
}

QString ProgramBackup::Write(const QString& fileName, const DatabaseBackup::Progress& progress) {
    const DatabaseBackup::Database database = CurrentDatabase();
    // Tested before the engine is involved, so that a missing local file leads to the hint about
    // --setup. A server's file cannot be looked up from here.
    if (isLocal(database) && !QFileInfo(database.Path).isFile()) {
        throw AppError(QStringLiteral("A cópia de segurança não foi feita: o banco de dados %1 "
                                      "não existe. Execute \"leitor-ensaios --setup\".")
                           .arg(database.Path));
    }
    // Made absolute so that neither the engine nor the messages depend on the working directory.
    const QString target = QFileInfo(fileName).absoluteFilePath();
    try {
        DatabaseBackup::Write(database, target, progress);
    } catch (const DatabaseError& error) {
        throw AppError(QStringLiteral("A cópia de segurança do banco de dados %1 não foi feita: %2")
                           .arg(CurrentDatabaseName(), oneLine(error.Message())));
    }
    if (Environment::UsesPerUserData()) {
        // The user's results, like the database they come from: for this user alone.
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    return QStringLiteral("Cópia de segurança do banco de dados %1 gravada em %2 (%3 bytes).")
        .arg(CurrentDatabaseName(), target)
        .arg(QFileInfo(target).size());
}

QStringList ProgramBackup::Restore(const QString& fileName,
                                   const DatabaseBackup::Progress& progress) {
    const QString source = QFileInfo(fileName).absoluteFilePath();
    if (!QFileInfo(source).isFile()) {
        throw AppError(QStringLiteral("Arquivo não encontrado: %1").arg(fileName));
    }
    const DatabaseBackup::Database current = CurrentDatabase();
    // Comes before either path writes anything, so a refusal leaves the database and its
    // neighbours as they were.
    refuseWhenInUse(current);
    return isLocal(current) ? restoreLocal(source, current, progress)
                            : restoreOnServer(source, current, progress);
}

qint64 ProgramBackup::EstimatedSize() {
    const DatabaseBackup::Database database = CurrentDatabase();
    if (isLocal(database)) {
        // A file that does not exist yet gives 0.
        return QFileInfo(database.Path).size();
    }
    OwnConnection own(database);
    // Page size times page count, as the engine's monitoring table reports them: 8192 x 1000 gives
    // 8192000 bytes. An empty result would turn into 0.
    return own.column(QStringLiteral("select mon$page_size * mon$pages from mon$database"))
        .value(0)
        .toLongLong();
}

int ProgramBackup::OtherConnections(const DatabaseBackup::Database& database) {
    // A missing file has no connections, and trying to connect to it would fail. This lets a
    // restore go ahead on an installation that has no database yet.
    if (isLocal(database) && !QFileInfo::exists(database.Path)) {
        return 0;
    }
    OwnConnection own(database);
    // Leaves out the connection opened for this very query and the engine's own system
    // attachments; a null flag counts as an ordinary connection.
    return own
        .column(QStringLiteral("select count(*) from mon$attachments where mon$attachment_id <> "
                               "current_connection and coalesce(mon$system_flag, 0) = 0"))
        .value(0)
        .toInt();
}

void ProgramBackup::refuseWhenInUse(const DatabaseBackup::Database& database) {
    const int others = OtherConnections(database);
    if (others > 0) {
        throw AppError(
            QStringLiteral("O banco de dados %1 está aberto em outra conexão (%2 ao todo: outro "
                           "programa ou outra estação). Feche-as e tente de novo; nada foi "
                           "alterado.")
                .arg(CurrentDatabaseName())
                .arg(others));
    }
}

// The restored database must be one of this program, of a schema this build reads.
QStringList ProgramBackup::check(const DatabaseBackup::Database& restored) {
    // Closed when this method returns or throws, and so before the callers drop or rename the
    // database that it holds open.
    OwnConnection own(restored);
    // Keeps ordinary tables only: system relations, views (those with view_blr) and special kinds
    // such as global temporary tables are left out.
    const QStringList tables = own.column(QStringLiteral(
        "select trim(rdb$relation_name) from rdb$relations where coalesce(rdb$system_flag, 0) = 0 "
        "and rdb$view_blr is null and coalesce(rdb$relation_type, 0) = 0 order by 1"));
    // Both tables must be there for the file to count as this program's. The names are in capitals
    // because Firebird stores unquoted names that way.
    if (!tables.contains(QStringLiteral("AAA")) || !tables.contains(QStringLiteral("AAC"))) {
        throw AppError(
            QStringLiteral("o arquivo é uma cópia de segurança de outro banco de "
                           "dados, não do banco do Leitor de Ensaios"));
    }
    const int version = SchemaUpgrade::VersionOf(own.connection());
    // Only a newer schema is refused; an older or equal one passes, and its number goes into the
    // report.
    if (version > SchemaUpgrade::CurrentVersion) {
        throw AppError(QStringLiteral("a cópia é de uma versão mais nova do programa (esquema %1; "
                                      "esta versão conhece até o esquema %2)")
                           .arg(version)
                           .arg(SchemaUpgrade::CurrentVersion));
    }
    QStringList report{QStringLiteral("Versão do esquema: %1").arg(version),
                       QStringLiteral("Registros por tabela:")};
    for (const QString& table : tables) {
        // Quoted because the name comes from the catalogue in its exact case; the lower case below
        // is for display only.
        const QString rows =
            own.column(QStringLiteral("select count(*) from \"%1\"").arg(table)).value(0);
        report << QStringLiteral("  %1: %2").arg(table.toLower(), rows);
    }
    return report;
}

QStringList ProgramBackup::restoreAndCheck(const QString& fileName,
                                           const DatabaseBackup::Database& restored,
                                           const DatabaseBackup::Progress& progress) {
    // The promise that nothing was changed holds because callers pass a side database here, not
    // the one in use.
    const QString refused = QStringLiteral(
        "A cópia de segurança %1 não foi restaurada: %2. Nada "
        "foi alterado.");
    try {
        // Only errors from the restore itself go through restoreFailure, which knows the engine's
        // wording; errors from the check already carry their own Portuguese text.
        DatabaseBackup::Restore(fileName, restored, progress);
    } catch (const DatabaseError& error) {
        throw AppError(refused.arg(fileName, restoreFailure(error.Message())));
    }
    try {
        return check(restored);
    } catch (const AppError& error) {
        // A failing drop is swallowed so that the reason found by the check is what the user
        // reads.
        try {
            DatabaseBackup::Drop(restored);
        } catch (const AppError&) {
            // Gone already.
        }
        throw AppError(refused.arg(fileName, oneLine(error.Message())));
    }
}

DatabaseBackup::Database ProgramBackup::beside(const DatabaseBackup::Database& database,
                                               const QString& suffix) {
    DatabaseBackup::Database other = database;
    // The suffix follows the whole name, "qn.fdb" becoming "qn.fdb.restaurando". The side database
    // therefore shares the folder, and locally a rename stays within one file system; host, user
    // and password are unchanged.
    other.Path += suffix;
    return other;
}

QStringList ProgramBackup::restoreLocal(const QString& fileName,
                                        const DatabaseBackup::Database& current,
                                        const DatabaseBackup::Progress& progress) {
    const DatabaseBackup::Database restored = beside(current, kRestoring);
    // What an interrupted restore left.
    QFile::remove(restored.Path);
    QStringList report;
    try {
        report = restoreAndCheck(fileName, restored, progress);
    } catch (const AppError&) {
        // A restore that broke off may leave a partial file, which check() never saw and nobody
        // dropped; removing a file that is already gone does no harm.
        QFile::remove(restored.Path);
        throw;
    }
    const QString previous = current.Path + kPrevious;
    // False on an installation without a database; there is then nothing to set aside, to put back
    // or to report.
    const bool hadCurrent = QFileInfo::exists(current.Path);
    if (hadCurrent) {
        // QFile::rename does not overwrite, so an earlier .anterior has to go first. Only one
        // replaced database is kept at a time.
        QFile::remove(previous);
        if (!QFile::rename(current.Path, previous)) {
            // The current database still has its own name at this point, so removing the restored
            // file is all the undoing needed.
            QFile::remove(restored.Path);
            throw AppError(QStringLiteral("A cópia de segurança não foi restaurada: o banco %1 "
                                          "não pôde ser renomeado para %2. Nada foi alterado.")
                               .arg(current.Path, previous));
        }
    }
    // Between the two renames no file bears the current name, which is why a failure here moves
    // the previous one back.
    if (!QFile::rename(restored.Path, current.Path)) {
        if (hadCurrent) {
            QFile::rename(previous, current.Path);
        }
        throw AppError(QStringLiteral("A cópia de segurança não foi restaurada: o banco "
                                      "restaurado não pôde tomar o lugar de %1. Nada foi alterado.")
                           .arg(current.Path));
    }
    if (Environment::UsesPerUserData()) {
        // The restored file is a new one and does not take over the permissions of the file it
        // replaces.
        QFile::setPermissions(current.Path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    report << QStringLiteral("Banco de dados restaurado em %1.").arg(current.Path);
    if (hadCurrent) {
        report << QStringLiteral("O banco substituído ficou em %1.").arg(previous);
    }
    return report;
}

// The server's files cannot be renamed from here: the backup is restored and checked under a new
// name, the database in use is kept by restoring a backup of it as CAMINHO.anterior, and then the
// checked backup is restored over CAMINHO.
QStringList ProgramBackup::restoreOnServer(const QString& fileName,
                                           const DatabaseBackup::Database& current,
                                           const DatabaseBackup::Progress& progress) {
    const DatabaseBackup::Database restored = beside(current, kRestoring);
    QStringList report = restoreAndCheck(fileName, restored, progress);
    // This copy served only for the check. The final database is restored from the backup file
    // again, since a server database cannot be renamed into place.
    DatabaseBackup::Drop(restored);
    // Deletes itself and the intermediate backup on leaving the method, also when an exception
    // does so.
    QTemporaryDir work;
    const QString currentBackup = work.filePath(QStringLiteral("atual.fbk"));
    DatabaseBackup::Write(current, currentBackup);
    // The empty argument means that this inner restore reports no progress. ReplacedDatabase lets
    // it overwrite the .anterior of an earlier restore.
    DatabaseBackup::Restore(currentBackup, beside(current, kPrevious), {},
                            DatabaseBackup::Into::ReplacedDatabase);
    // Asked again because the trial restore and the backup take time, during which another station
    // may have connected.
    refuseWhenInUse(current);
    // The step that replaces the database in use, so it comes last, after the file has passed the
    // check and the old contents are kept.
    DatabaseBackup::Restore(fileName, current, progress, DatabaseBackup::Into::ReplacedDatabase);
    report << QStringLiteral("Banco de dados restaurado em %1.").arg(CurrentDatabaseName())
           << QStringLiteral("O banco substituído ficou em %1 no servidor.")
                  .arg(current.Path + kPrevious);
    return report;
}
