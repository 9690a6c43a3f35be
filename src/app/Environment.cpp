#include "app/Environment.h"

#include "platform/Help.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {
struct Dirs {
    QString app;
    QString lib;
    bool set = false;
};

Dirs& dirs() {
    static Dirs value;
    return value;
}

QString withTrailingSlash(const QString& dir) {
    return dir.endsWith('/') ? dir : dir + '/';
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

void Environment::Initialize(const QString& programDir) {
    Dirs& d = dirs();
    d.app = withTrailingSlash(QDir::cleanPath(QDir(programDir).absolutePath()));
    d.lib = d.app + QStringLiteral("Lib/");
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
