#pragma once

#include "results/FleetRow.h"

#include <QList>
#include <QString>

// The fleet list written to a file: CSV for scripts, a spreadsheet for people.
class FleetFile {
public:
    static const QString CsvHeader;

    // UTF-8, comma-separated, dates aaaa-mm-dd, one line per row in the given order. Throws
    // AppError when the file cannot be written.
    static void WriteCsv(const QList<FleetRow>& rows, const QString& fileName);
    // One line of the CSV (without its end).
    static QString CsvLine(const FleetRow& row);
    // A sheet "Frota" with the window's columns. Throws AppError when it cannot be written.
    static void WriteXlsx(const QList<FleetRow>& rows, const QString& fileName,
                          const QString& tagCaption);

private:
    static QString csvField(const QString& value);
};
