/*
 * Assembles a runnable copy of the built program in a folder, stopping at the first step that
 * fails.
 */
#include "support/ProgramFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace QnTest {

bool CopyProgramInto(const QString& dir, QFileDevice::Permissions programMode) {
    const QDir target(dir);
    const QString command = target.filePath(QStringLiteral("leitor-ensaios"));
    const QString program = target.filePath(QStringLiteral("Lib/leitor-ensaios-programa"));
    // Lib must exist before anything is copied into it. QFile::copy does not overwrite, so the
    // folder must not hold these executables yet. The mode is set after each copy, which brings
    // its source's permissions along.
    return target.mkpath(QStringLiteral("Lib")) &&
           QFile::copy(QStringLiteral(QN_APP_EXECUTABLE), command) &&
           QFile::setPermissions(command, programMode) &&
           QFile::copy(QStringLiteral(QN_APP_PROGRAM), program) &&
           QFile::setPermissions(program, programMode) &&
           QProcess::execute(QStringLiteral("cp"),
                             {QStringLiteral("-a"), QStringLiteral(QN_TEST_ENGINE_DIR),
                              target.filePath(QStringLiteral("Lib/firebird"))}) == 0;
}

}  // namespace QnTest
