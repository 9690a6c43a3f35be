/*
 * Lays out the common part of a landscape history report: headings in the title band, one detail
 * line per result row and a summary band for the chart. The constructor builds the bands and the
 * criticality marker; a derived constructor then adds equipment cells, columns, heading marks and
 * the chart slot. Headings are found again by name, so columns have to exist before marks are put
 * on them. Two things wait until printing: the marker's colour, set before each line, and the
 * chart's data, read when the chart element prints.
 */
#include "reports/HistoryReport.h"

#include "platform/Field.h"
#include "platform/Query.h"
#include "platform/ReportTextFit.h"
#include "reports/HistoryReportChart.h"
#include "results/Criticality.h"

namespace {
constexpr double kHeadingTop = 46.6;
constexpr double kHeadingHeight = 4.2;
constexpr double kLineFont = 8.0;
// Letter landscape is 279.4 mm wide; two margins of 10 mm leave 259.4, which this width just fits.
constexpr double kBandWidth = 259.3;
constexpr double kMarkGap = 0.6;  // between a heading and its footnote mark
}  // namespace

HistoryReport::HistoryReport(Query* equipment, Query* results, const QString& title,
                             const char* prefix)
    : IBrwSrc(equipment), Results(results), m_prefix(QString::fromLatin1(prefix)) {
    PaperSize = QPageSize::Letter;
    Orientation = QPageLayout::Landscape;
    Margins = QMarginsF(10.0, 10.0, 10.0, 10.0);
    DataSet = results;
    SetTitle(title);
    // The column headings start at 46.6 and are 4.2 high, so the rule under them lies at 50.8,
    // still inside this band.
    TitleBand1->Height = 51.6;
    DetailBand1->Height = 4.0;
    SummaryBand1 = AddBand(ReportBandType::Summary, QStringLiteral("SummaryBand1"), 68.0);

    qrMarcador =
        AddShape(DetailBand1, QStringLiteral("qrMarcador"), QRectF(0.6, 0.6, 2.8, 2.8), Qt::black);
    // The handler runs at print time, after construction has finished, so the virtual call reaches
    // an override in a derived class.
    DetailBand1->BeforePrint = [this](ReportBand& band, bool& print) {
        DetailBand1BeforePrint(band, print);
    };
    AddSectionHeading(TitleBand1, QStringLiteral("qrhEquipamento"), 21.4,
                      QStringLiteral(" Dados do Equipamento"), 0, kBandWidth, 4.5);
}

QString HistoryReport::Column(const char* suffix) const {
    return m_prefix + QLatin1Char('_') + QString::fromLatin1(suffix);
}

void HistoryReport::AddEquipmentBlock(std::initializer_list<Cell> cells) {
    AddEquipmentCells(TitleBand1, cells, IBrwSrc, 2.1);
}

// HeadingsFollowValues is read here, so a derived class has to set it before this call. Each
// heading is named "qrh" plus its field, the key by which AddHeadingMark finds it later.
void HistoryReport::AddColumns(const QList<LineColumn>& columns) {
    for (const LineColumn& column : columns) {
        ReportElement* heading =
            AddLabel(TitleBand1, QStringLiteral("qrh") + column.field, column.left, kHeadingTop,
                     column.width, column.heading, kLineFont);
        heading->Rect.setHeight(kHeadingHeight);
        heading->Alignment =
            (HeadingsFollowValues ? column.alignment : Qt::AlignLeft) | Qt::AlignVCenter;
        if (column.grey) {
            heading->Color = kTotalBackground;
        }
        AddLine(TitleBand1, QStringLiteral("qrln") + column.field, column.left,
                kHeadingTop + kHeadingHeight, column.width, Qt::black);

        // Zero is a valid position, so only a negative value falls back to the heading's own left
        // or width.
        const double left = column.valueLeft >= 0 ? column.valueLeft : column.left;
        const double width = column.valueWidth >= 0 ? column.valueWidth : column.width;
        ReportElement* value = column.computed
                                   ? AddLabel(DetailBand1, QStringLiteral("qr") + column.field,
                                              left, 0, width, QString(), kLineFont)
                                   : AddDataText(DetailBand1, QStringLiteral("qr") + column.field,
                                                 left, 0, width, Results, column.field, kLineFont);
        value->Rect.setHeight(DetailBand1->Height);
        value->Alignment = column.alignment | Qt::AlignVCenter;
        if (column.grey) {
            value->Color = kTotalBackground;
        }
    }
}

// Needs the heading that AddColumns made for the field. Example: a column at 56.6, 11.4 wide, with
// a mark text measuring 3.0 gives markWidth 3.6 and narrows the heading to 7.8; if the heading
// text measures 5.0, the mark starts at 56.6 + 5.0 + 0.3 = 61.9.
void HistoryReport::AddHeadingMark(const QString& mark, const QString& field) {
    ReportElement* heading = TitleBand1->ElementByName(QStringLiteral("qrh") + field);
    ReportElement* label =
        AddLabel(TitleBand1, QStringLiteral("qrMarca") + mark, 0, 46.3, 0, mark, 7, true);
    const double markWidth = textWidth(*label, mark) + kMarkGap;
    const QRectF column = heading->Rect;
    heading->Rect.setWidth(column.width() - markWidth);
    // A heading text longer than the narrowed heading counts only up to its edge, so the mark
    // cannot drift into the next column.
    const double headingText = qMin(textWidth(*heading, heading->Caption), heading->Rect.width());
    label->Rect = QRectF(column.left() + headingText + kMarkGap / 2, label->Rect.top(), markWidth,
                         label->Rect.height());
}

// Measures with the element's own font, size and weight, so the element must have its final font
// before it is measured.
double HistoryReport::textWidth(const ReportElement& element, const QString& text) const {
    PlacedElement placed;
    placed.kind = element.Kind;
    placed.text = text;
    placed.fontFamily = element.FontFamily;
    placed.fontSize = element.FontSize;
    placed.bold = element.Bold;
    return ReportTextFit::Measure(placed, PageWidth()).width();
}

void HistoryReport::AddChartSlot(double headingTop, const QString& heading, double frameTop,
                                 const QString& chartTitle, const ChartPageDef& page,
                                 Query* chartData) {
    AddSectionHeading(SummaryBand1, QStringLiteral("qrhEvolucao"), headingTop, heading, 0,
                      kBandWidth);
    AddShape(SummaryBand1, QStringLiteral("qrsGrafico"), QRectF(0, frameTop, kBandWidth, 60.6),
             kCaptionGrey);
    qrChart = SummaryBand1->Add(ReportElementKind::Chart, QStringLiteral("qrChart"),
                                QRectF(0.5, frameTop + 1.1, 257.4, 59.0));
    qrChart->ChartTitle = chartTitle;
    // The page definition is captured by value because callers may pass a temporary. The report
    // and the query are captured as pointers, so both must live until the summary has printed.
    qrChart->OnPrint = [this, page, chartData](ReportElement& chart, QString&, bool&) {
        m_chartData = ChartPageData::Read(page, chartData);
        chart.ChartPainter = HistoryReportChart::PainterFor(m_chartData);
    };
}

void HistoryReport::DetailBand1BeforePrint(ReportBand&, bool&) {
    // Without a current row or without the field, an invalid QVariant goes to Criticality::Color,
    // so the marker is recoloured on every line and never keeps the colour of the line before.
    const Field* code = Results != nullptr && !Results->IsEmpty()
                            ? Results->FindField(Column("CRITICIDADE"))
                            : nullptr;
    const QColor colour = Criticality::Color(code != nullptr ? code->Value() : QVariant());
    qrMarcador->Color = colour;
    qrMarcador->OutlineColor = colour;
}
