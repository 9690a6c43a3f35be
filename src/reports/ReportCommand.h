#pragma once

#include <QStringList>

class QCommandLineParser;
class QTextStream;
class ReportDocument;

// The command `leitor-ensaios --pdf KIND --cliente CODE [--serie SERIAL] [--relatorio NUMBER]
// [--de yyyy-mm-dd --ate yyyy-mm-dd] --saida FILE.pdf`: exactly the pages the print preview would
// show, written as a PDF without any window (for scripts that file or mail reports).
class ReportCommand {
public:
    // Reports draw text and charts, which need a GUI application, but never a display: call
    // before that application object is created.
    static void PreferOffscreen();
    // The whole command on the program's parsed options, in the GUI application object in
    // place: data module, boxes on standard error.
    static int Main(const QCommandLineParser& parser);
    // Runs on the data module in place. Exit code 0 when the file was written, 1 when it was not
    // (unknown client, serial or report, unwritable path), 2 for wrong arguments.
    static int Run(const QCommandLineParser& parser, QTextStream& out, QTextStream& err);
    // The line of this command in the program's help.
    static QString Usage();
};
