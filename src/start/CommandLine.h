#pragma once

#include <QString>

class ProgramOptions;

// The program's entry: start-up in its fixed order, the window, or a command without windows.
class CommandLine {
public:
    static int Run(int argc, char** argv);

    // The exit code of --setup when the database server does not answer.
    static constexpr int kServerUnreachable = 4;

private:
    static int runInProgramDirectory(const ProgramOptions& options, int argc, char** argv);
    static int runSetup();
    static int runCreateDatabase(const QString& fileName);
    static int runWindows(int argc, char** argv);
    static bool localDatabaseUsable();
};
