#pragma once

#include "charts/ChartPageData.h"
#include "reports/BaseReport.h"

#include <QList>

// The base of the two history reports: Letter landscape, the equipment block and the column
// headings on every page (page header), one line per result of the result query with its
// criticality marker, and a summary band that ends with the evolution chart.
class HistoryReport : public BaseReport {
public:
    // A column: heading, position, the value's field (or a name for a computed value), its
    // alignment, and where the value sits when not under its heading.
    struct LineColumn {
        QString heading;
        double left;
        double width;
        QString field;
        Qt::Alignment alignment = Qt::AlignLeft;
        double valueLeft = -1;   // -1: the heading's left
        double valueWidth = -1;  // -1: the heading's width
        bool grey = false;       // light grey background
        bool computed = false;   // a label filled before each line prints
    };

    HistoryReport(Query* equipment, Query* results, const QString& title, const char* prefix);

    Query* IBrwSrc;  // not owned
    Query* Results;  // not owned: the report's dataset

    ReportBand* SummaryBand1;
    ReportElement* qrMarcador;  // the criticality marker of a line
    ReportElement* qrChart;

    // The series of the summary chart, as read when the summary printed.
    const ChartPageData& ChartData() const { return m_chartData; }

protected:
    // Headings take their values' alignment, or stand left with their footnote marks after them.
    bool HeadingsFollowValues = true;

    void AddEquipmentBlock(std::initializer_list<Cell> cells);
    void AddColumns(const QList<LineColumn>& columns);
    // A footnote mark (7 pt bold, top 46.3) right after the heading of the column of `field`;
    // the heading gives up the room the mark needs inside its column.
    void AddHeadingMark(const QString& mark, const QString& field);
    // The chart slot of the summary band: a grey frame and the chart inside it.
    void AddChartSlot(double headingTop, const QString& heading, double frameTop,
                      const QString& chartTitle, const ChartPageDef& page, Query* chartData);

    // Before each line: the marker's colour by the criticality code.
    virtual void DetailBand1BeforePrint(ReportBand& band, bool& print);

    QString Column(const char* suffix) const;

private:
    double textWidth(const ReportElement& element, const QString& text) const;

    QString m_prefix;
    ChartPageData m_chartData;
};
