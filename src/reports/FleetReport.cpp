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
constexpr double kHeadingHeight = 5.0;
constexpr double kRowHeight = 4.4;
constexpr double kTextSize = 7.0;
constexpr double kSquare = 2.8;
constexpr double kInset = 0.8;

// The headings of the narrow printed columns.
QString shortTitle(int column, const QString& tagCaption) {
    switch (column) {
        case FleetColumns::LastGas:
            return QStringLiteral("Últ. cromatografia");
        case FleetColumns::LastOil:
            return QStringLiteral("Últ. físico-químico");
        default:
            return FleetColumns::Title(column, tagCaption);
    }
}

QColor conditionColor(int condition) {
    return Criticality::Color(condition);
}

}  // namespace

const QList<FleetReport::Column>& FleetReport::columns() {
    using C = FleetColumns;
    static const QList<Column> all{
        {C::Condition, 16}, {C::Serial, 19},         {C::Tag, 17},     {C::SubStation, 24},
        {C::LastGas, 22},   {C::GasCriticality, 14}, {C::Ieee, 8},     {C::Duval, 9},
        {C::MaxRate, 34},   {C::Trend, 15},          {C::LastOil, 52}, {C::NextDue, 20},
        {C::Situation, 27},
    };
    return all;
}

FleetReport::FleetReport(const QList<FleetRow>& rows, const QString& client, const QDate& day,
                         const QString& tagCaption, const Filter& filter) {
    Orientation = QPageLayout::Landscape;
    SetTitle(QStringLiteral("Situação da Frota"));
    qrSubtitulo->Caption = QStringLiteral("%1 — em %2").arg(client, FleetColumns::DateText(day));
    qrSubtitulo->Enabled = true;
    FitHeaderToPage();

    const double tilesTop = 2.0;
    const double filterTop = tilesTop + kTileHeight + 1.0;
    const double headingsTop = filterTop + (filter.Name.isEmpty() ? 3.0 : kFilterHeight);
    const double rowsTop = headingsTop + kHeadingHeight;
    const double room = PageHeight() - TitleBand1->Height - rowsTop - kRowHeight;
    const int fitting = std::max(0, static_cast<int>(room / kRowHeight));
    m_printed = static_cast<int>(std::min<qsizetype>(rows.size(), fitting));
    if (m_printed < rows.size()) {
        m_printed = std::max(0, fitting - 1);  // the last line says what was left out
    }
    DetailBand1->Height = PageHeight() - TitleBand1->Height - 1.0;

    addTiles(filter.Name.isEmpty() ? FleetCounts::Of(rows) : filter.Fleet, tilesTop);
    if (!filter.Name.isEmpty()) {
        addFilterLine(filter, rows.size(), filterTop);
    }
    addHeadings(headingsTop, tagCaption);
    for (int i = 0; i < m_printed; ++i) {
        addRow(rows.at(i), i, rowsTop + i * kRowHeight);
    }
    const qsizetype left = rows.size() - m_printed;
    if (left > 0) {
        AddLabel(DetailBand1, QStringLiteral("qrMais"), 0, rowsTop + m_printed * kRowHeight + 1.0,
                 PageWidth(),
                 QStringLiteral("Mais %1 equipamento(s) não cabem nesta página; a lista completa "
                                "está na planilha (MS-Excel).")
                     .arg(left),
                 kTextSize + 1, true);
    }
    if (rows.isEmpty()) {
        AddLabel(DetailBand1, QStringLiteral("qrVazio"), 0, rowsTop + 1.0, PageWidth(),
                 QStringLiteral("Nenhum equipamento cadastrado para este cliente."), 9);
    }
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
        mark->Color = mark->OutlineColor;
        AddLabel(DetailBand1, QStringLiteral("qrTileNome%1").arg(tile), left + 4, top + 1.2,
                 width - 5, caption, 9);
        AddLabel(DetailBand1, QStringLiteral("qrTileConta%1").arg(tile), left + 4, top + 5.6,
                 width - 5, QString::number(count), 14, true);
    }
}

void FleetReport::addHeadings(double top, const QString& tagCaption) {
    double left = 0;
    ReportElement* band = AddShape(DetailBand1, QStringLiteral("qrCabecalho"),
                                   QRectF(0, top, PageWidth(), kHeadingHeight), kCaptionGrey);
    band->Color = kHeadingBackground;
    for (const Column& column : columns()) {
        ReportElement* heading = AddLabel(
            DetailBand1, QStringLiteral("qrTitulo%1").arg(column.column), left + kInset, top + 0.8,
            column.width - kInset, shortTitle(column.column, tagCaption), kTextSize, true);
        heading->Alignment = Qt::AlignLeft | Qt::AlignTop;
        left += column.width;
    }
}

void FleetReport::addRow(const FleetRow& row, int index, double top) {
    double left = 0;
    if (index % 2 == 1) {
        ReportElement* stripe = AddShape(DetailBand1, QStringLiteral("qrFaixa%1").arg(index),
                                         QRectF(0, top, PageWidth(), kRowHeight), kTotalBackground);
        stripe->Color = kTotalBackground;
    }
    for (const Column& column : columns()) {
        const QString name = QStringLiteral("qrLinha%1_%2").arg(index).arg(column.column);
        double textLeft = left + kInset;
        if (column.column == FleetColumns::Condition) {
            ReportElement* square = AddShape(
                DetailBand1, name + QStringLiteral("q"),
                QRectF(textLeft, top + (kRowHeight - kSquare) / 2, kSquare, kSquare), Qt::black);
            square->Color = conditionColor(row.Assessment.Condition);
            textLeft += kSquare + 1.0;
        }
        if (column.column == FleetColumns::Trend) {
            addTrend(row, name,
                     QRectF(textLeft, top + 0.5, column.width - 2 * kInset, kRowHeight - 1.0));
        } else {
            ReportElement* text =
                AddLabel(DetailBand1, name, textLeft, top + 0.7, left + column.width - textLeft,
                         FleetColumns::Text(row, column.column), kTextSize);
            if (column.column == FleetColumns::Situation && row.Assessment.Overdue()) {
                text->FontColor = Qt::red;
                text->Bold = true;
            }
        }
        left += column.width;
    }
}

void FleetReport::addTrend(const FleetRow& row, const QString& name, const QRectF& box) {
    if (row.Trend.size() < 2) {
        return;
    }
    ReportElement* chart = DetailBand1->Add(ReportElementKind::Chart, name, box);
    chart->ChartTitle = FleetColumns::TrendText(row);
    const QList<double> values = row.Trend;
    chart->ChartPainter = [values](QPainter& painter, const QRectF& area) {
        const QPainterPath path = FleetColumns::TrendPath(values, area);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(40, 80, 160), area.height() / 12));
        painter.drawPath(path);
        painter.restore();
    };
}
