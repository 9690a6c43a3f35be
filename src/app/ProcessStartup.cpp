/*
 * Sets the environment variables that libraries loaded later will read: PATH, FIREBIRD,
 * FIREBIRD_LOCK and, on Unix, XDG_RUNTIME_DIR. PrepareSearchPath leads: it works out the program
 * directory, initialises Environment with it before asking for LibDir(), then runs the engine and
 * runtime steps. Both of these take their directories from privateDirNamed. Failing to set PATH
 * throws, while a private directory that cannot be had just leaves its variable as it was.
 */
#include "app/ProcessStartup.h"

#include "app/Environment.h"
#include "platform/AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {
QString withoutTrailingSlash(QString dir) {
    // Stops at one character so that the root survives: "/opt/app//" becomes "/opt/app", "/" stays
    // "/".
    while (dir.size() > 1 && dir.endsWith('/')) {
        dir.chop(1);
    }
    return dir;
}

QString userTag() {
#ifdef Q_OS_UNIX
    return QString::number(getuid());
#else
    return qEnvironmentVariable("USERNAME", QStringLiteral("user"));
#endif
}

// A directory that is ours alone: created with mode 0700, or already there and owned by us.
bool isPrivateDir(const QString& path) {
    // Only the parents are made here, with default permissions; the last directory is made below
    // with its own mode. Neither result is tested, because the checks that follow judge what is
    // really there.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!QFileInfo::exists(path)) {
        QDir().mkdir(path,
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const QFileInfo info(path);
    // isDir() follows links, so a link to a directory has to be refused separately.
    if (!info.isDir() || info.isSymLink()) {
        return false;
    }
#ifdef Q_OS_UNIX
    return info.ownerId() == getuid();
#else
    return true;
#endif
}

// A directory of this user's own in the shared temporary directory, or in the home directory when
// someone else holds that name there; empty when neither can be had.
QString privateDirNamed(const QString& name) {
    const QString shared = QDir::tempPath() + '/' + name;
    if (isPrivateDir(shared)) {
        return shared;
    }
    const QString home = QDir::homePath() + QStringLiteral("/.cache/") + name;
    return isPrivateDir(home) ? home : QString();
}

}  // namespace

QString ProcessStartup::SearchPathPrefix(const QString& programDir) {
    const QString dir = withoutTrailingSlash(programDir);
    // After trimming, only the root still ends in a slash; the test avoids "//".
    const QString appDir = dir.endsWith('/') ? dir : dir + '/';
    const QString libDir = appDir + QStringLiteral("Lib/");
    const QChar sep = QDir::listSeparator();
    const QStringList entries{dir, appDir, appDir + QStringLiteral("System"), libDir};
    QString prefix;
    for (const QString& entry : entries) {
        prefix += QDir::toNativeSeparators(entry) + sep;
    }
    return prefix;
}

QString ProcessStartup::ProgramDirOf(const QString& programFilePath) {
    // "/opt/app/Lib/prog" has the folder "/opt/app/Lib", so the answer is "/opt/app";
    // "/opt/app/prog" gives "/opt/app" directly.
    const QDir folder = QFileInfo(programFilePath).absoluteDir();
    return withoutTrailingSlash(folder.dirName() == QLatin1String("Lib")
                                    ? QFileInfo(folder.absolutePath()).absolutePath()
                                    : folder.absolutePath());
}

void ProcessStartup::PrepareSearchPath(const QString& programFilePath) {
    const QString dir = ProgramDirOf(programFilePath);
    Environment::Initialize(dir);
    const QString inherited = qEnvironmentVariable("PATH");
    const QString path = SearchPathPrefix(dir) + inherited;
    // Cleared so that the number in the error text cannot come from an earlier call.
    errno = 0;
    if (!qputenv("PATH", QFile::encodeName(path))) {
        throw AppError(QString::asprintf(
            "Não foi possível preencher a variável de ambiente PATH. Erro: %d", errno));
    }
    PrepareEmbeddedEngine(Environment::LibDir() + QStringLiteral("firebird"));
    PrepareRuntimeDir();
}

void ProcessStartup::PrepareEmbeddedEngine(const QString& engineDir) {
    if (QFileInfo::exists(engineDir + QStringLiteral("/firebird.conf"))) {
        qputenv("FIREBIRD", QFile::encodeName(QDir::toNativeSeparators(engineDir)));
    }
    const QString lockDir = EngineLockDir();
    if (!lockDir.isEmpty()) {
        qputenv("FIREBIRD_LOCK", QFile::encodeName(QDir::toNativeSeparators(lockDir)));
    }
}

QString ProcessStartup::EngineLockDir() {
    // The user tag keeps the names of different users apart in the shared temporary directory.
    return privateDirNamed(QStringLiteral("leitor-ensaios-fb-") + userTag());
}

void ProcessStartup::PrepareRuntimeDir() {
#ifdef Q_OS_UNIX
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        return;
    }
    // An existing directory was checked for its owner but not its mode, so the mode is set again
    // before the variable points to it.
    const QString dir = privateDirNamed(QStringLiteral("leitor-ensaios-runtime-") + userTag());
    // Qt takes a runtime directory only when no one else may read or write it.
    if (!dir.isEmpty() &&
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                       QFileDevice::ExeOwner | QFileDevice::ReadUser |
                                       QFileDevice::WriteUser | QFileDevice::ExeUser)) {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir));
    }
#endif
}
