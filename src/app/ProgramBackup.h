#pragma once

#include "db/DatabaseBackup.h"

#include <QString>
#include <QStringList>

// Backups of the database the program uses (the local file, or the shared one on a server) and
// their restoring. A restore goes into a new database first, is checked there (schema version,
// rows of each table) and only then takes the place of the database in use, which is kept: the
// local file as Data/qn.fdb.anterior, a server database as CAMINHO.anterior on the server. It never
// replaces a database that another connection has open.
class DatabaseConnection;

class ProgramBackup {
public:
    ProgramBackup() = delete;

    // The database in use, as System/install.ini says.
    static DatabaseBackup::Database CurrentDatabase();
    // Where the database in use is, for messages.
    static QString CurrentDatabaseName();

    // The database a connection opens.
    static DatabaseBackup::Database DatabaseOf(const DatabaseConnection& connection);

    // An automatic copy before a change that cannot be undone: a backup of `database` in
    // Data/copias/qn-AAAA-MM-DD-HHMMSS-<reason>.fbk, of which the newest 10 are kept. Returns its
    // path; throws AppError, with the reason, when it could not be written.
    static QString WriteAutomatic(const DatabaseBackup::Database& database, const QString& reason);
    // Makes every schema upgrade of this process start with an automatic copy (reason
    // "atualizacao"), reported on standard error; the upgrade does not start without it.
    static void CopyBeforeEveryUpgrade();
    static constexpr int kKeptAutomaticCopies = 10;

    // Writes the backup; the line that says where it went.
    static QString Write(const QString& fileName, const DatabaseBackup::Progress& progress = {});

    // Restores the backup in place of the database in use. Returns the report: the schema
    // version, the rows of each table and where the database and the replaced one are. Throws
    // AppError, with nothing changed, for a file that is no backup of this program's database,
    // a damaged one, one of a newer schema, or a database in use by another connection.
    static QStringList Restore(const QString& fileName,
                               const DatabaseBackup::Progress& progress = {});

    // About how many bytes a backup of the database in use takes: the size of its pages.
    static qint64 EstimatedSize();

    // Other connections open on `database` now (0 when it does not exist).
    static int OtherConnections(const DatabaseBackup::Database& database);

private:
    static QStringList check(const DatabaseBackup::Database& restored);
    // Restores into the new database `restored` and checks it; removed again when refused.
    static QStringList restoreAndCheck(const QString& fileName,
                                       const DatabaseBackup::Database& restored,
                                       const DatabaseBackup::Progress& progress);
    static void refuseWhenInUse(const DatabaseBackup::Database& database);
    static QStringList restoreLocal(const QString& fileName,
                                    const DatabaseBackup::Database& current,
                                    const DatabaseBackup::Progress& progress);
    static QStringList restoreOnServer(const QString& fileName,
                                       const DatabaseBackup::Database& current,
                                       const DatabaseBackup::Progress& progress);
    static DatabaseBackup::Database beside(const DatabaseBackup::Database& database,
                                           const QString& suffix);
};
