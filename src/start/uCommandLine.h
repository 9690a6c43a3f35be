#pragma once

#include <QString>

class TProgramOptions;

// The program's entry: start-up in its fixed order, the window, or a command without windows.
class TCommandLine {
public:
    static int Run(int argc, char** argv);

private:
    static int runInProgramDirectory(const TProgramOptions& options, int argc, char** argv);
    static int runSetup();
    static int runCreateDatabase(const QString& fileName);
    static int runWindows(int argc, char** argv);
    static bool localDatabaseUsable();
};
