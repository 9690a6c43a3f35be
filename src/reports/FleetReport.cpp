/*
 * Composes the printed fleet summary entirely in the constructor: tiles and an optional filter
 * line in DetailBand1, then a heading band, then one detail band per equipment. Headings and rows
 * walk the same columns() list and add up its widths from the left, which keeps cells under their
 * titles. A second copy of the headings sits in a column header band that is held back on the
 * first page by a counter, reset before each preparation. Trend curves are the exception to
 * building up front: they are drawn by a callback when the page is painted.
 */
#include "reports/FleetReport.h"

#include "results/Criticality.h"
#include "results/FleetColumns.h"
#include "results/FleetTile.h"

#include <QPainter>

#include <algorithm>

namespace {
constexpr double kTileHeight = 14.0;
constexpr double kTileGap = 3.0;
constexpr double kFilterHeight = 6.0;
constexpr double kHeadingHeight = 7.0;  // two lines of a heading
constexpr double kRowHeight = 4.4;
constexpr double kTextSize = 7.0;
constexpr double kSquare = 2.8;
constexpr double kInset = 0.8;
const QColor kRuleColor(200, 200, 200);

// The headings of the narrow printed columns.
QString shortTitle(int column, const QString& tagCaption) {
    // Only these two titles are shortened; other columns take the title from FleetColumns,
    // including the client's own tag caption.
    switch (column) {
        case FleetColumns::LastGas:
            return QStringLiteral("Últ. cromatografia");
        case FleetColumns::LastOil:
            return QStringLiteral("Últ. físico-químico");
        default:
            return FleetColumns::Title(column, tagCaption);
    }
}

}  // namespace

// The columns of the window's order: the equipment, what to act on, then the detail; 277 mm.
const QList<FleetReport::Column>& FleetReport::columns() {
    using C = FleetColumns;
    // The widths add up line by line to 89 + 78 + 58 + 52 = 277. A column can only grow if another
    // shrinks by as much, or the rows run past the page's width.
    static const QList<Column> all{
        {C::Serial, 17},         {C::Tag, 17},       {C::Condition, 17},  {C::Reason, 38},
        {C::NextDue, 16},        {C::Situation, 25}, {C::SubStation, 20}, {C::LastGas, 17},
        {C::GasCriticality, 14}, {C::Ieee, 8},       {C::Duval, 9},       {C::MaxRate, 27},
        {C::Trend, 15},          {C::LastOil, 37},
    };
    return all;
}

FleetReport::FleetReport(const QList<FleetRow>& rows, const QString& client, const QDate& day,
                         const QString& tagCaption, const Filter& filter) {
    // Set before FitHeaderToPage and before the layout below, which measures by PageWidth().
    Orientation = QPageLayout::Landscape;
    SetTitle(QStringLiteral("Situação da Frota"));
    qrSubtitulo->Caption = QStringLiteral("%1 — em %2").arg(client, FleetColumns::DateText(day));
    qrSubtitulo->Enabled = true;
    qrPagina->Caption = QStringLiteral("Página %1 de %2");
    FitHeaderToPage();

    ReportBand* pageHeadings =
        AddBand(ReportBandType::ColumnHeader, QStringLiteral("ColumnHeaderBand1"), kHeadingHeight);
    pageHeadings->BeforePrint = [this](ReportBand&, bool& print) {
        // The first call sees 0 and suppresses the band, the second sees 1 and prints it, and so
        // on for later pages. The increment must happen on suppressed calls too, or the headings
        // would never appear.
        print = m_headingsPlaced++ > 0;
    };
    addHeadings(pageHeadings, QStringLiteral("qrTituloPagina"), tagCaption);

    const double tilesTop = 2.0;
    const double filterTop = tilesTop + kTileHeight + 1.0;
    // With tiles at 2 and 14 high, filterTop is 17; the band is then 20 high without a filter and
    // 23 with its line.
    DetailBand1->Height = filterTop + (filter.Name.isEmpty() ? 3.0 : kFilterHeight);
    // With a filter, rows holds only the selected equipment, so counting it would shrink the
    // tiles; the caller's counts of the whole fleet are used instead.
    addTiles(filter.Name.isEmpty() ? FleetCounts::Of(rows) : filter.Fleet, tilesTop);
    if (!filter.Name.isEmpty()) {
        addFilterLine(filter, rows.size(), filterTop);
    }
    // An ordinary detail band, so it prints once, right after the tiles. Its prefix differs from
    // that of the page headings to keep element names distinct.
    addHeadings(AddBand(ReportBandType::Detail, QStringLiteral("HeadingBand1"), kHeadingHeight),
                QStringLiteral("qrTitulo"), tagCaption);
    for (int i = 0; i < rows.size(); ++i) {
        addRow(rows.at(i), i);
    }
    // An empty list still gives a report with tiles and headings, closed by this one message.
    if (rows.isEmpty()) {
        AddLabel(AddBand(ReportBandType::Detail, QStringLiteral("EmptyBand1"), 6.0),
                 QStringLiteral("qrVazio"), 0, 1.0, PageWidth(),
                 QStringLiteral("Nenhum equipamento cadastrado para este cliente."), 9);
    }
}

void FleetReport::BeforePrepare() {
    BaseReport::BeforePrepare();
    // Without the reset, preparing the same report a second time would start above 0 and print the
    // headings on the first page twice.
    m_headingsPlaced = 0;
}

void FleetReport::addFilterLine(const Filter& filter, qsizetype shown, double top) {
    AddLabel(DetailBand1, QStringLiteral("qrFiltro"), 0, top, PageWidth(),
             QStringLiteral("Somente: %1 — %2 de %3 equipamentos")
                 .arg(filter.Name)
                 .arg(shown)
                 .arg(filter.FleetSize),
             9, true);
}

void FleetReport::addTiles(const FleetCounts& counts, double top) {
    const QList<FleetTile>& all = FleetTile::All();
    // The tiles share what the gaps leave: five of them on 277 would get (277 - 4 * 3) / 5 = 53
    // each. A tile added to FleetTile::All() narrows them all.
    const double width = (PageWidth() - (all.size() - 1) * kTileGap) / all.size();
    for (int tile = 0; tile < all.size(); ++tile) {
        const double left = tile * (width + kTileGap);
        const QString caption = FleetTile::Caption(all.at(tile).Filter);
        const int count = FleetTile::CountOf(counts, all.at(tile).Filter);
        ReportElement* box = AddShape(DetailBand1, QStringLiteral("qrTile%1").arg(tile),
                                      QRectF(left, top, width, kTileHeight), kCaptionGrey);
        box->Color = kHeadingBackground;
        ReportElement* mark = AddShape(DetailBand1, QStringLiteral("qrTileCor%1").arg(tile),
                                       QRectF(left, top, 2.5, kTileHeight), all.at(tile).Stripe);
        // AddShape is given the outline colour only; copying it to the fill makes a solid stripe.
        mark->Color = mark->OutlineColor;
        // The text starts 4 from the tile's edge, clear of the 2.5 wide stripe, and its width of 5
        // less than the tile leaves 1 free on the right.
        AddLabel(DetailBand1, QStringLiteral("qrTileNome%1").arg(tile), left + 4, top + 1.2,
                 width - 5, caption, 9);
        AddLabel(DetailBand1, QStringLiteral("qrTileConta%1").arg(tile), left + 4, top + 5.6,
                 width - 5, QString::number(count), 14, true);
    }
}

void FleetReport::addHeadings(ReportBand* band, const QString& prefix, const QString& tagCaption) {
    double left = 0;
    ReportElement* background = AddShape(band, prefix + QStringLiteral("Fundo"),
                                         QRectF(0, 0, PageWidth(), kHeadingHeight), kCaptionGrey);
    background->Color = kHeadingBackground;
    for (const Column& column : columns()) {
        ReportElement* heading =
            AddLabel(band, prefix + QString::number(column.column), left + kInset, 0.6,
                     column.width - kInset, shortTitle(column.column, tagCaption), kTextSize, true);
        // Starting at 0.6 and 6.2 high, the label ends at 6.8, inside the band of 7, with room for
        // a title wrapped onto two lines.
        heading->Rect.setHeight(kHeadingHeight - 0.8);
        heading->WordWrap = true;
        heading->Alignment = Qt::AlignLeft | Qt::AlignTop;
        left += column.width;
    }
}

// One band per equipment: it grows when a text needs more lines than one, and moves whole to
// the next page when it does not fit.
void FleetReport::addRow(const FleetRow& row, int index) {
    ReportBand* band =
        AddBand(ReportBandType::Detail, QStringLiteral("LinhaBand%1").arg(index), kRowHeight);
    // kRowHeight is therefore a minimum; the square and the trend below are placed by it and stay
    // at the top of a row that has grown.
    band->Stretch = true;
    AddLine(band, QStringLiteral("qrRegua%1").arg(index), 0, 0, PageWidth(), kRuleColor);
    double left = 0;
    for (const Column& column : columns()) {
        const QString name = QStringLiteral("qrLinha%1_%2").arg(index).arg(column.column);
        double textLeft = left + kInset;
        if (column.column == FleetColumns::Condition) {
            // The square is centred in a one-line row, (4.4 - 2.8) / 2 = 0.8 from the top, and
            // pushes the text 3.8 to the right.
            ReportElement* square =
                AddShape(band, name + QStringLiteral("q"),
                         QRectF(textLeft, (kRowHeight - kSquare) / 2, kSquare, kSquare), Qt::black);
            square->Color = Criticality::Color(row.Assessment.Condition);
            textLeft += kSquare + 1.0;
        }
        if (column.column == FleetColumns::Trend) {
            addTrend(band, row, name,
                     QRectF(textLeft, 0.5, column.width - 2 * kInset, kRowHeight - 1.0));
        } else {
            // The width is measured back from the column's right edge, so a shifted text cannot
            // reach into the next column: Condition keeps 17 - 4.6 = 12.4.
            ReportElement* text =
                AddLabel(band, name, textLeft, 0.7, left + column.width - textLeft,
                         FleetColumns::Text(row, column.column), kTextSize);
            if (column.column == FleetColumns::Situation && row.Assessment.Overdue()) {
                text->FontColor = Qt::red;
                text->Bold = true;
            }
        }
        left += column.width;
    }
}

void FleetReport::addTrend(ReportBand* band, const FleetRow& row, const QString& name,
                           const QRectF& box) {
    const QList<double>& values = row.ShownTrend();
    // The path is computed here only to see whether there is anything to draw; if not, no chart is
    // added and the cell stays blank.
    if (FleetColumns::TrendPath(values, box).isEmpty()) {
        return;
    }
    ReportElement* chart = band->Add(ReportElementKind::Chart, name, box);
    chart->ChartTitle = FleetColumns::TrendText(row);
    // The values are captured by copy because painting happens later, when the row they came from
    // may be gone. The path is computed again for the area handed over at that time, and the pen's
    // width follows its height, so the curve keeps its look at any scale.
    chart->ChartPainter = [values](QPainter& painter, const QRectF& area) {
        const QPainterPath path = FleetColumns::TrendPath(values, area);
        // Saving and restoring keeps the pen and the antialiasing from leaking into whatever is
        // painted next.
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(40, 80, 160), area.height() / 12));
        painter.drawPath(path);
        painter.restore();
    };
}
