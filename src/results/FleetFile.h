#pragma once

#include "results/FleetRow.h"

#include <QDate>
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
    // Whose fleet the sheet lists, on which day.
    struct SheetHeading {
        int ClientCode;
        QString ClientName;
        QDate Day;
        QString TagCaption;
    };
    // A sheet "Frota": the heading block (client and base date), then a row per equipment with
    // every column of the CSV, numbers as numbers, dates as dates, the condition in its colour;
    // the column headings stay in view and filter. Throws AppError when it cannot be written.
    static void WriteXlsx(const QList<FleetRow>& rows, const QString& fileName,
                          const SheetHeading& heading);
    // The row of the sheet's column headings (0-based); the equipment follow it.
    static constexpr int HeadingRow = 4;

private:
    static QString csvField(const QString& value);
};
