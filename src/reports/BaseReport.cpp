/*
 * Builds the page header the reports share and offers helpers that place labels, data texts,
 * shapes, lines and captioned cells on a band. The constructor lays the header out with
 * provisional positions and widths, and FitHeaderToPage() then stretches or shifts the parts that
 * depend on the page; BeforePrepare() calls it again. Positions and sizes are in millimetres and
 * font sizes in points, with LineHeight() converting between them. Two equipment captions are
 * worked out by OnPrint rules when they print, not when the cells are built.
 */
#include "reports/BaseReport.h"

#include "platform/Field.h"
#include "platform/Query.h"

#include <QImage>

const QColor BaseReport::kHeadingBackground(237, 242, 250);
const QColor BaseReport::kTotalBackground(240, 240, 240);
const QColor BaseReport::kCaptionGrey(128, 128, 128);

namespace {
// An inch is 25.4 mm or 72 points, so a point is about 0.353 mm.
constexpr double kMmPerPoint = 25.4 / 72.0;
constexpr double kSystemTextWidth = 70.0;  // the right-aligned date and page texts
constexpr double kCellHeight = 9.8;
constexpr double kValueTop = 4.7;     // of a cell's value
constexpr double kValueBottom = 0.2;  // the room a cell's value leaves above the cell's edge

QImage logo() {
    // Read from the resources at the first call; later reports share the same picture.
    static const QImage picture(QStringLiteral(":/reports/logo.jpg"));
    return picture;
}
}  // namespace

BaseReport::BaseReport() {
    // Set before the header is laid out, which spans the printable width: 210 - 2 × 10 = 190 mm.
    PaperSize = QPageSize::A4;
    Orientation = QPageLayout::Portrait;
    Margins = QMarginsF(10.0, 10.0, 10.0, 10.0);
    PrintIfEmpty = true;

    TitleBand1 = AddBand(ReportBandType::PageHeader, QStringLiteral("TitleBand1"), 19.8);
    DetailBand1 = AddBand(ReportBandType::Detail, QStringLiteral("DetailBand1"), 5.3);

    qrLogo = TitleBand1->Add(ReportElementKind::Image, QStringLiteral("qrLogo"),
                             QRectF(0, 0, 57.4, 15.3));
    qrLogo->Picture = logo();
    // The zero width is provisional, as is the left edge of the date and page texts;
    // FitHeaderToPage() sets them.
    qrTitulo = AddLabel(TitleBand1, QStringLiteral("qrTitulo"), 0, 0, 0, Title, 14, true);
    qrTitulo->Alignment = Qt::AlignHCenter | Qt::AlignTop;
    qrImpressao = TitleBand1->Add(ReportElementKind::PrintDate, QStringLiteral("qrImpressao"),
                                  QRectF(0, 0, kSystemTextWidth, LineHeight(8)));
    qrImpressao->Caption = QStringLiteral("Emissão: ");
    qrImpressao->FontSize = 8;
    qrImpressao->Alignment = Qt::AlignRight | Qt::AlignTop;
    qrPagina = TitleBand1->Add(ReportElementKind::PageNumber, QStringLiteral("qrPagina"),
                               QRectF(0, 4.8, kSystemTextWidth, LineHeight(8)));
    qrPagina->Caption = QStringLiteral("Página: ");
    qrPagina->FontSize = 8;
    qrPagina->Alignment = Qt::AlignRight | Qt::AlignTop;
    qrSubtitulo = AddLabel(TitleBand1, QStringLiteral("qrSubtitulo"), 0, 6.3, 0,
                           QStringLiteral("Subtitulo desabilitado"), 11);
    qrSubtitulo->Alignment = Qt::AlignHCenter | Qt::AlignTop;
    qrSubtitulo->Enabled = false;
    qrBrasil = AddLabel(TitleBand1, QStringLiteral("qrBrasil"), 41.3, 10.3, 16,
                        QStringLiteral("Brasil"), 9, true);
    qrEmpresa = AddLabel(TitleBand1, QStringLiteral("qrEmpresa"), 0, 15.3, 120,
                         QStringLiteral("Quenara Laboratório de Óleos Isolantes Ltda."), 7);
    qrEmpresa->FontColor = kCaptionGrey;
    qrEmpresa->Color = Qt::white;
    // Comes last because it uses the title, subtitle, date and page elements created above.
    FitHeaderToPage();
}

void BaseReport::SetTitle(const QString& title) {
    // The label got its own copy of the title when it was built, so both have to change.
    Title = title;
    qrTitulo->Caption = title;
}

void BaseReport::FitHeaderToPage() {
    const double width = PageWidth();
    // Only the left edge and the width are replaced; top and height stay as a report has set them.
    qrTitulo->Rect = QRectF(0, qrTitulo->Rect.top(), width, qrTitulo->Rect.height());
    qrSubtitulo->Rect = QRectF(0, qrSubtitulo->Rect.top(), width, qrSubtitulo->Rect.height());
    for (ReportElement* right : {qrImpressao, qrPagina}) {
        // Moves the element without resizing it, so its right edge meets the page's: on 190 mm a
        // 70 mm text starts at 120.
        right->Rect.moveLeft(width - right->Rect.width());
    }
}

QColor BaseReport::CriticalityColor(int code, int highestColoured) {
    static const QColor colours[] = {QColor(0, 128, 0), QColor(255, 255, 0), QColor(255, 128, 0),
                                     QColor(255, 0, 0)};
    // The limit of 4 protects the array when a caller passes a larger `highestColoured`. With a
    // limit of 3, code 3 is orange and code 4 gets the invalid colour, which means no colour.
    if (code < 1 || code > highestColoured || code > 4) {
        return QColor();
    }
    return colours[code - 1];
}

// Uses the field's label and not its value, so it needs no current row; the fixed text serves when
// there is no query or no such field.
void BaseReport::qrlTagPrint(Query* equipment, QString& text) {
    const Field* tag =
        equipment != nullptr ? equipment->FindField(QStringLiteral("AAA_TAG")) : nullptr;
    text = tag != nullptr ? tag->DisplayLabel() : QStringLiteral("Série Cliente");
}

// Reads the unit from the current row, so an empty query is treated like a missing one and prints
// "Potência ()". A unit of kVA prints "Potência (kVA)".
void BaseReport::qrlPotPrint(Query* equipment, QString& text) {
    const Field* unit = equipment != nullptr && !equipment->IsEmpty()
                            ? equipment->FindField(QStringLiteral("AAA_UNIDPOT"))
                            : nullptr;
    text = QStringLiteral("Potência (") + (unit != nullptr ? unit->AsString() : QString()) +
           QStringLiteral(")");
}

double BaseReport::LineHeight(double pointSize) {
    // Adds a fifth to the font size for line spacing: 9 pt is 9 × 0.353 × 1.2, about 3.81 mm.
    return pointSize * kMmPerPoint * 1.2;
}

ReportElement* BaseReport::AddLabel(ReportBand* band, const QString& name, double left, double top,
                                    double width, const QString& caption, double size, bool bold) {
    ReportElement* label =
        band->Add(ReportElementKind::Label, name, QRectF(left, top, width, LineHeight(size)));
    label->Caption = caption;
    label->FontSize = size;
    label->Bold = bold;
    return label;
}

ReportElement* BaseReport::AddDataText(ReportBand* band, const QString& name, double left,
                                       double top, double width, Query* dataSet,
                                       const QString& field, double size) {
    ReportElement* text =
        band->Add(ReportElementKind::DataText, name, QRectF(left, top, width, LineHeight(size)));
    // The element keeps the query itself and reads the field when it prints, so the query must
    // stay valid until the report has been prepared.
    text->DataSet = dataSet;
    text->FieldName = field;
    text->FontSize = size;
    return text;
}

ReportElement* BaseReport::AddShape(ReportBand* band, const QString& name, const QRectF& rect,
                                    const QColor& outline) {
    ReportElement* shape = band->Add(ReportElementKind::Shape, name, rect);
    shape->OutlineColor = outline;
    return shape;
}

ReportElement* BaseReport::AddLine(ReportBand* band, const QString& name, double left, double top,
                                   double width, const QColor& color) {
    // The thickness is fixed at 0.3 mm; `top` is the line's upper edge.
    ReportElement* line = band->Add(ReportElementKind::Line, name, QRectF(left, top, width, 0.3));
    line->OutlineColor = color;
    return line;
}

ReportElement* BaseReport::AddSectionHeading(ReportBand* band, const QString& name, double top,
                                             const QString& caption, double left, double width,
                                             double height) {
    ReportElement* heading = AddLabel(band, name, left, top, width, caption, 10);
    // Replaces the height derived from the 10 pt font, about 4.23 mm, so the background fills the
    // whole bar and the caption is centred in it.
    heading->Rect.setHeight(height);
    heading->Color = kHeadingBackground;
    heading->Alignment = Qt::AlignLeft | Qt::AlignVCenter;
    return heading;
}

// The elements are named after the field: AAA_TAG gives qrsAAA_TAG, qrlAAA_TAG and qrAAA_TAG for
// box, caption and value. Two cells of the same field in one report would therefore share their
// names.
ReportElement* BaseReport::AddCell(ReportBand* band, const Cell& cell, Query* dataSet,
                                   double inset) {
    const QString& field = cell.field;
    AddShape(band, QStringLiteral("qrs") + field,
             QRectF(cell.left, cell.top, cell.width, kCellHeight), kCaptionGrey);
    // The inset is taken from both sides: a cell of 40 mm with an inset of 2 leaves 36 for the
    // texts.
    const double inner = cell.width - 2 * inset;
    ReportElement* caption = AddLabel(band, QStringLiteral("qrl") + field, cell.left + inset,
                                      cell.top + 0.5, inner, cell.caption, 8);
    caption->FontColor = kCaptionGrey;
    // The value may take the cell's whole lower part: a long one wraps there in a smaller font.
    AddDataText(band, QStringLiteral("qr") + field, cell.left + inset, cell.top + kValueTop, inner,
                dataSet, field)
        ->Rect.setHeight(kCellHeight - kValueTop - kValueBottom);
    return caption;
}

void BaseReport::AddEquipmentCells(ReportBand* band, std::initializer_list<Cell> cells,
                                   Query* equipment, double inset) {
    for (const Cell& cell : cells) {
        ReportElement* caption = AddCell(band, cell, equipment, inset);
        const QString& field = cell.field;
        if (field == QLatin1String("AAA_TAG")) {
            // The lambda copies the pointer, not the query, so `equipment` must outlive the
            // printing. At that moment the rule overwrites the caption given in the cell.
            caption->OnPrint = [equipment](ReportElement&, QString& text, bool&) {
                qrlTagPrint(equipment, text);
            };
        } else if (field == QLatin1String("AAA_POTENCIA")) {
            caption->OnPrint = [equipment](ReportElement&, QString& text, bool&) {
                qrlPotPrint(equipment, text);
            };
        }
    }
}
