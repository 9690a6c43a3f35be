#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

#include <functional>

class QPainter;
class Query;

enum class ReportElementKind {
    Label,       // a fixed caption
    DataText,    // a field of the current row, as the field displays it
    RichText,    // a memo field (or the caption) in RTF or plain text
    Shape,       // a rectangle with an outline and an optional fill
    Line,        // a horizontal line along the top edge of its box
    Image,       // a picture stretched to its box
    PrintDate,   // the caption followed by the date and time of printing
    PageNumber,  // the caption followed by the page number
    Chart,       // a chart drawn into its box
};

// Draws a chart into a box given in device units.
using ReportChartPainter = std::function<void(QPainter& painter, const QRectF& box)>;

// One element of a report band: where it sits (millimetres from the band's top-left corner), what
// it shows and how. Its properties are public as a designer's would be: print handlers of other
// elements may change them while the report is produced.
class ReportElement {
public:
    // Runs as the element is about to be placed: may change the text or forbid printing.
    using PrintHandler = std::function<void(ReportElement& element, QString& text, bool& print)>;

    ReportElement(ReportElementKind kind, const QString& name, const QRectF& rect);

    ReportElementKind Kind;
    QString Name;
    QRectF Rect;  // millimetres within the band
    QString Caption;
    Query* DataSet = nullptr;  // not owned
    QString FieldName;
    QString FontFamily = QStringLiteral("Arial");
    double FontSize = 9.0;  // points
    bool Bold = false;
    QColor FontColor = Qt::black;
    QColor Color;  // background; invalid means transparent
    QColor OutlineColor = Qt::black;
    Qt::Alignment Alignment = Qt::AlignLeft | Qt::AlignTop;
    bool WordWrap = false;
    bool Enabled = true;
    int Tag = 0;
    QImage Picture;
    ReportChartPainter ChartPainter;
    QString ChartTitle;  // what the chart shows, for readers of the placed elements
    PrintHandler OnPrint;

    // The text of a caption, field or memo before its print handler runs; the report supplies the
    // moment of printing and the page number for the system elements. A page number's caption
    // may place the number with "%1" and the count of pages with "%2" ("Página %1 de %2");
    // otherwise the number follows the caption.
    QString TextToPrint(const QString& printDate, int pageNumber) const;
};
