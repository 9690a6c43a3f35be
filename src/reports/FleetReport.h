#pragma once

#include "reports/BaseReport.h"
#include "results/FleetRow.h"

#include <QDate>
#include <QList>

// "Situação da Frota": A4 landscape, "Página N de M". The first page starts with the tiles of the
// counts per condition and of the overdue samples; then every equipment of the list in its
// order, over as many pages as it takes, the column headings repeated on each page. Long texts
// wrap inside their cells and the row grows with them.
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

protected:
    void BeforePrepare() override;

private:
    struct Column {
        int column;
        double width;
    };
    static const QList<Column>& columns();
    void addTiles(const FleetCounts& counts, double top);
    void addFilterLine(const Filter& filter, qsizetype shown, double top);
    void addHeadings(ReportBand* band, const QString& prefix, const QString& tagCaption);
    void addRow(const FleetRow& row, int index);
    void addTrend(ReportBand* band, const FleetRow& row, const QString& name, const QRectF& box);

    // The repeated headings are left out on the first page, which has its own below the tiles.
    int m_headingsPlaced = 0;
};
