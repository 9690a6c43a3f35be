#pragma once

#include "reports/BaseReport.h"
#include "results/FleetRow.h"

#include <QDate>
#include <QList>

// "Situação da Frota": one A4 landscape page with the tiles of the counts per condition and of
// the overdue samples, then the list in its order, as many rows as the page holds; a last line
// says how many more the spreadsheet lists.
class FleetReport : public BaseReport {
public:
    // The filter of a list that shows only some of the fleet: the tiles still count the whole
    // fleet and a line says which rows are printed.
    struct Filter {
        QString Name;  // empty: the whole fleet is printed
        FleetCounts Fleet;
        int FleetSize;  // value-initialized: 0
    };

    FleetReport(const QList<FleetRow>& rows, const QString& client, const QDate& day,
                const QString& tagCaption, const Filter& filter = Filter{});

    // The rows the page holds.
    int RowsPrinted() const { return m_printed; }

private:
    struct Column {
        int column;
        double width;
    };
    static const QList<Column>& columns();
    void addTiles(const FleetCounts& counts, double top);
    void addFilterLine(const Filter& filter, qsizetype shown, double top);
    void addHeadings(double top, const QString& tagCaption);
    void addRow(const FleetRow& row, int index, double top);
    void addTrend(const FleetRow& row, const QString& name, const QRectF& box);

    int m_printed = 0;
};
