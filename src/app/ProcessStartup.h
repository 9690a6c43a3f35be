#pragma once

#include <QString>

// What runs at process start, before the application object and before the database client
// library is first loaded.
class ProcessStartup {
public:
    ProcessStartup() = delete;

    // Fixes AppDir/LibDir from the program file, puts the program directory, its System and Lib
    // directories in front of PATH, prepares the embedded database engine and the runtime
    // directory.
    // Throws AppError when PATH cannot be set.
    static void PrepareSearchPath(const QString& programFilePath);

    // The program directory of a program file: its folder, or the folder above for the program
    // proper, which the command leitor-ensaios starts from Lib/.
    static QString ProgramDirOf(const QString& programFilePath);

    // "dir:AppDir:AppDirSystem:LibDir:" in the platform's own form and list separator.
    static QString SearchPathPrefix(const QString& programDir);

    // Points the embedded Firebird engine at the program's own configuration in engineDir (when
    // it has one) and gives it a lock directory of this user's own, so that any user can run the
    // program and two processes may open the database at once.
    static void PrepareEmbeddedEngine(const QString& engineDir);

    // The per-user lock directory of the engine (created on demand, mode 0700).
    static QString EngineLockDir();

    // A session (cron, a service, su) without XDG_RUNTIME_DIR gets a private runtime directory
    // of this user's own, so that Qt does not warn about it on every run.
    static void PrepareRuntimeDir();
};
