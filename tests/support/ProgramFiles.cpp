#include "support/ProgramFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace QnTest {

bool CopyProgramInto(const QString& dir) {
    const QDir target(dir);
    const QString command = target.filePath(QStringLiteral("leitor-ensaios"));
    const QString program = target.filePath(QStringLiteral("Lib/leitor-ensaios-programa"));
    const auto executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    return target.mkpath(QStringLiteral("Lib")) &&
           QFile::copy(QStringLiteral(QN_APP_EXECUTABLE), command) &&
           QFile::setPermissions(command, executable) &&
           QFile::copy(QStringLiteral(QN_APP_PROGRAM), program) &&
           QFile::setPermissions(program, executable) &&
           QProcess::execute(QStringLiteral("cp"),
                             {QStringLiteral("-a"), QStringLiteral(QN_TEST_ENGINE_DIR),
                              target.filePath(QStringLiteral("Lib/firebird"))}) == 0;
}

}  // namespace QnTest
