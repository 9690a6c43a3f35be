#pragma once

#include "dga/DgaSample.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QTextStream;

// `leitor-ensaios --dga FILE.csv`: reads dissolved-gas results from a CSV file, treats the rows
// of one equipment in date order as its history, and prints the program's reading of each row by
// the methods of its fluid (an optional last column "fluido"; empty is mineral oil). Needs no
// database and no display.
class DgaCsvCommand {
public:
    static const QString InputHeader;
    // The optional last input column: the equipment's fluid name as stored.
    static const QString FluidColumn;
    static const QString OutputHeader;

    // 0 when the file was read (malformed rows are reported on `err` and skipped), 1 for a file
    // that is not of this kind, 2 for a missing or unreadable file.
    static int Run(const QString& fileName, QTextStream& out, QTextStream& err);
    // From the command line: prints to the process's standard output and error.
    static int Main(const QString& fileName);

    // Splits one CSV line; quotes may enclose commas and doubled quotes.
    static QStringList SplitLine(const QString& line);
    static QString Quoted(const QString& text);

private:
    struct Row {
        int lineNumber = 0;
        QString equipment;
        DgaSample sample;
        std::optional<int> manufactureYear;
        QString fluid;
    };

    static std::optional<Row> parseRow(const QString& line, int lineNumber, int columns,
                                       QString* error);
    static QString outputLine(const Row& row, const QList<DgaSample>& earlier);
    static QString field(const QString& text);
};
