#pragma once

#include <QString>

// `--backup ARQUIVO` and `--restaurar ARQUIVO`: a backup of the database in use and its restoring,
// without windows. Exit code 0, or 1 with the reason in Portuguese on standard error.
class BackupCommand {
public:
    BackupCommand() = delete;

    static int Backup(const QString& fileName);
    static int Restore(const QString& fileName);
};
