#pragma once

#include "app/ErrorGuard.h"

#include <QString>

class ProgramOptions;

// The program's entry: start-up in its fixed order, the window, or a command without windows.
class CommandLine {
public:
    static int Run(int argc, char** argv);

    // The exit code of --setup when the database server does not answer.
    static constexpr int kServerUnreachable = ErrorGuard::kServerUnreachable;

    // Opens the database before any window: a database that cannot be opened (damaged, of a newer
    // build, its server away) ends the program after the message. The exit code, 0 to go on.
    static int OpenDatabaseForWindows();

private:
    static int runInProgramDirectory(const ProgramOptions& options, int argc, char** argv);
    static int runSetup();
    static int runCreateDatabase(const QString& fileName);
    static int runWindows(int argc, char** argv);
};
