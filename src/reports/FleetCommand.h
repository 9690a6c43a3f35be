#pragma once

#include <QString>

class QCommandLineParser;
class QTextStream;

// The command `leitor-ensaios --frota --cliente CODE --saida FILE [--data-base yyyy-mm-dd]`: the
// fleet list of the window, without windows, as CSV, a spreadsheet or the printed summary by the
// file's extension.
class FleetCommand {
public:
    // The whole command in the GUI application object in place (the summary draws text).
    static int Main(const QCommandLineParser& parser);
    // Exit code 0 when the file was written, 1 for an unknown client or an unwritable path, 2 for
    // a wrong command line.
    static int Run(const QCommandLineParser& parser, QTextStream& out, QTextStream& err);
    static QString Usage();
};
