/*
 * Runs a backup or a restore as a console command: each passes its work as a task to reported,
 * which prints the resulting lines or the error and gives the exit code.
 */
#include "app/BackupCommand.h"

#include "app/ErrorGuard.h"
#include "app/ProgramBackup.h"
#include "app/ProgramSetup.h"

#include <QTextStream>

#include <functional>

namespace {
int reported(const std::function<QStringList()>& task) {
    try {
        // Inside the try, so that a failing first-start setup also ends in a message and exit code
        // 1.
        ProgramSetup::RunOnFirstStart();
        QTextStream out(stdout);
        // The task finishes before the first line is printed, so a failed restore leaves standard
        // output empty.
        for (const QString& line : task()) {
            out << line << Qt::endl;
        }
        return 0;
    } catch (...) {
        QTextStream(stderr) << ErrorGuard::CurrentExceptionMessage() << Qt::endl;
        return 1;
    }
}
}  // namespace

int BackupCommand::Backup(const QString& fileName) {
    return reported([&fileName] { return QStringList{ProgramBackup::Write(fileName)}; });
}

int BackupCommand::Restore(const QString& fileName) {
    return reported([&fileName] {
        return QStringList{QStringLiteral("Cópia de segurança: %1").arg(fileName)} +
               ProgramBackup::Restore(fileName);
    });
}
