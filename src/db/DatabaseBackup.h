#pragma once

#include <QString>

#include <functional>

// Backups in the database engine's own format, made and restored by the engine's services
// manager through the client library: the engine reads the database in one snapshot, so a backup
// taken while other programs write to it is consistent. The backup travels through the client
// (the service's standard output and input), so that a database on a server is backed up to, and
// restored from, a file on this machine.
class DatabaseBackup {
public:
    // A database as the services manager reaches it.
    struct Database {
        QString Host;  // empty: the embedded engine of this process
        int Port = 0;  // 0: the server's default port
        QString Path;  // the file, as the engine that opens it sees it
        QString User;
        QString Password;
    };
    // Called with the bytes of the backup moved so far.
    using Progress = std::function<void(qint64 bytes)>;

    DatabaseBackup() = delete;

    // Writes a backup of `database` to `fileName`: the file appears only once the backup is
    // complete. Throws DatabaseError with the engine's reason, AppError when the file cannot be
    // written.
    static void Write(const Database& database, const QString& fileName,
                      const Progress& progress = {});
    // Whether a restore may overwrite an existing database.
    enum class Into { NewDatabase, ReplacedDatabase };
    // Restores the backup in `fileName` into `target`, a new database unless told otherwise.
    // Throws DatabaseError when the file is no backup, is damaged or cannot be restored; a new
    // database is then removed again.
    static void Restore(const QString& fileName, const Database& target,
                        const Progress& progress = {}, Into into = Into::NewDatabase);
    // Removes a database (one just restored and refused).
    static void Drop(const Database& database);
};
