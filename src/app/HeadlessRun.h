#pragma once

#include <functional>

class QTextStream;

// Runs a command without windows: the data module of the program directory is created, and every
// message box becomes a line on standard error (questions are answered No). The caller creates
// the application object first.
class HeadlessRun {
public:
    using Body = std::function<int(QTextStream& out, QTextStream& err)>;

    // The body's exit code, or 1 when the data module cannot be created.
    static int Run(const Body& body);
};
