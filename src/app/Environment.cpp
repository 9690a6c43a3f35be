#include "app/Environment.h"

#include "platform/Help.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {
struct Dirs {
    QString app;
    QString lib;
    QString data;
    bool set = false;
};

Dirs& dirs() {
    static Dirs value;
    return value;
}

QString withTrailingSlash(const QString& dir) {
    return dir.endsWith('/') ? dir : dir + '/';
}

// Whether this user may create and replace files in the directory (the real permission check of
// the system, which also knows read-only mounts).
bool canWrite(const QString& dir) {
#ifdef Q_OS_UNIX
    return access(QFile::encodeName(dir).constData(), W_OK | X_OK) == 0;
#else
    return QFileInfo(dir).isWritable();
#endif
}

// Computed on first use when start-up did not fix the directory (tools, tests).
const Dirs& ensureDirs() {
    if (!dirs().set) {
        Environment::Initialize(QFileInfo(Environment::ProgramFilePath()).absolutePath());
    }
    return dirs();
}
}  // namespace

QString Environment::AppDir() {
    return ensureDirs().app;
}

QString Environment::LibDir() {
    return ensureDirs().lib;
}

QString Environment::DataDir() {
    return ensureDirs().data;
}

bool Environment::UsesPerUserData() {
    return DataDir() != AppDir();
}

QString Environment::PerUserDataDir() {
    // The XDG rule: a relative XDG_DATA_HOME is ignored.
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base)) {
        base = QDir::homePath() + QStringLiteral("/.local/share");
    }
    return withTrailingSlash(QDir::cleanPath(base) + QStringLiteral("/leitor-ensaios"));
}

void Environment::Initialize(const QString& programDir) {
    Dirs& d = dirs();
    d.app = withTrailingSlash(QDir::cleanPath(QDir(programDir).absolutePath()));
    d.lib = d.app + QStringLiteral("Lib/");
    d.data = canWrite(d.app) ? d.app : PerUserDataDir();
    d.set = true;
    Help::SetFolder(d.app + QStringLiteral("help/"));
}

QString Environment::ProgramFilePath() {
    if (QCoreApplication::instance() != nullptr) {
        return QCoreApplication::applicationFilePath();
    }
    // Before the application object exists Qt cannot tell; the operating system can.
#ifdef Q_OS_WIN
    wchar_t buffer[MAX_PATH * 4];
    const DWORD size = GetModuleFileNameW(nullptr, buffer, DWORD(std::size(buffer)));
    return QDir::fromNativeSeparators(QString::fromWCharArray(buffer, int(size)));
#else
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
#endif
}
