#pragma once

#include <QStringList>

class QCommandLineParser;
class QTextStream;

// The command `leitor-ensaios --xlsx KIND --cliente CODE [--lista CAPTION] [--de yyyy-mm-dd
// --ate yyyy-mm-dd] --saida FILE.xlsx`: the sheet the export list editor would write, without any
// window and without opening the file.
class XlsxCommand {
public:
    // The whole command on the program's parsed options, in the application object in place:
    // data module, message boxes on standard error.
    static int Main(const QCommandLineParser& parser);
    // Runs on the data module in place; the written file goes to out, failures to err. Exit code
    // 0 when the file was written, 1 when it was not, 2 for wrong arguments.
    static int Run(const QCommandLineParser& parser, QTextStream& out, QTextStream& err);
    // The line of this command in the program's help.
    static QString Usage();
};
