#pragma once

#include "platform/Report.h"

#include <QColor>
#include <QString>

#include <initializer_list>

class Query;

// The base of every printed report: A4 portrait, 10 mm margins, Arial 9 pt, and the page header
// `TitleBand1` with the laboratory's logo, the centred title, the date of printing, the page
// number, a subtitle (not printed unless a report enables it), "Brasil" and the company line. It
// also holds the styles the forms share: section headings, captioned cells and the equipment
// captions that depend on the client.
class BaseReport : public Report {
public:
    BaseReport();

    ReportBand* TitleBand1;
    ReportBand* DetailBand1;

    ReportElement* qrLogo;
    ReportElement* qrTitulo;
    ReportElement* qrImpressao;
    ReportElement* qrPagina;
    ReportElement* qrSubtitulo;
    ReportElement* qrBrasil;
    ReportElement* qrEmpresa;

    static const QColor kHeadingBackground;  // RGB 237, 242, 250
    static const QColor kTotalBackground;    // RGB 240, 240, 240
    static const QColor kCaptionGrey;

    // The same colours wherever a criticality is coloured; nothing for other codes.
    static QColor CriticalityColor(int code, int highestColoured);

    // The caption of the client's own tag ("Série Cliente" when unset) and "Potência (unit)".
    static void qrlTagPrint(Query* equipment, QString& text);
    static void qrlPotPrint(Query* equipment, QString& text);

    void SetTitle(const QString& title);

    // Laid out again when the paper or the margins change: the header spans the printable width.
    void FitHeaderToPage();

protected:
    void BeforePrepare() override { FitHeaderToPage(); }

    // A label; its height follows its font.
    ReportElement* AddLabel(ReportBand* band, const QString& name, double left, double top,
                            double width, const QString& caption, double size = 9.0,
                            bool bold = false);
    // A field of the current row as it displays.
    ReportElement* AddDataText(ReportBand* band, const QString& name, double left, double top,
                               double width, Query* dataSet, const QString& field,
                               double size = 9.0);
    ReportElement* AddShape(ReportBand* band, const QString& name, const QRectF& rect,
                            const QColor& outline);
    ReportElement* AddLine(ReportBand* band, const QString& name, double left, double top,
                           double width, const QColor& color);
    // A 4.8 mm heading on the light blue-grey background; its caption starts with a blank.
    ReportElement* AddSectionHeading(ReportBand* band, const QString& name, double top,
                                     const QString& caption, double left = 0.0,
                                     double width = 190.2, double height = 4.8);

    // A captioned cell: a grey box 9.8 mm high, the caption in grey 8 pt at its top, the value in
    // 9 pt below it, both `inset` mm from its left edge. Returns the caption.
    struct Cell {
        double top;
        double left;
        double width;
        QString caption;  // the tag and power captions are filled by their rules
        QString field;
    };
    ReportElement* AddCell(ReportBand* band, const Cell& cell, Query* dataSet, double inset = 2.0);
    // The equipment cells of `equipment`, with the tag and power captions by their rules.
    void AddEquipmentCells(ReportBand* band, std::initializer_list<Cell> cells, Query* equipment,
                           double inset = 2.0);

    static double LineHeight(double pointSize);
};
