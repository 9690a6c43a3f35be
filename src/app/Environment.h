#pragma once

#include <QString>

// The directories the whole program works in. Every path is built from the directory of the
// program file, never from the working directory.
class Environment {
public:
    Environment() = delete;

    // The program directory with a trailing "/".
    static QString AppDir();
    // AppDir() + "Lib/".
    static QString LibDir();

    // Fixes the program directory (start-up; tests point it at a directory of their own).
    static void Initialize(const QString& programDir);

    // The absolute path of the running program's file.
    static QString ProgramFilePath();
};
