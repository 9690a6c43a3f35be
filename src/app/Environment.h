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
    // The folder that holds Data/ and System/, with a trailing "/": the program directory when
    // this user can write it (a build's program directory), else this user's own data folder
    // $XDG_DATA_HOME/leitor-ensaios/ (an installed program).
    static QString DataDir();
    // True when DataDir() is this user's own data folder rather than the program directory.
    static bool UsesPerUserData();
    // This user's data folder for the program, whether in use or not.
    static QString PerUserDataDir();

    // Fixes the program directory (start-up; tests point it at a directory of their own).
    static void Initialize(const QString& programDir);

    // The absolute path of the running program's file.
    static QString ProgramFilePath();
};
