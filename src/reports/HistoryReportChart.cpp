/*
 * Describes the two history charts as data and turns chart data that has been read into a painter
 * for the report. A page definition names the data set, the date column and one entry per series;
 * the report reads the rows by it and hands the result to PainterFor. The painter keeps its own
 * copy of the data and builds a new chart at each call, so nothing is shared between drawings.
 */
#include "reports/HistoryReportChart.h"

#include "charts/ChartBuilder.h"
#include "charts/ChartPicture.h"

#include <QChart>
#include <QPainter>

#include <memory>

namespace {
// Fills in what the series of both charts have in common. Name and column are read as Latin-1, so
// they should stay plain ASCII; the title arrives as a QString because it holds accents.
ChartSeriesDef series(const char* name, const QString& title, const char* column,
                      const QColor& color, PointerStyle pointer = PointerStyle::Triangle) {
    ChartSeriesDef def;
    def.name = QString::fromLatin1(name);
    def.title = title;
    def.column = QString::fromLatin1(column);
    def.color = color;
    def.pointer = pointer;
    def.pointerSize = 3;
    return def;
}

// The chart is laid out as on a screen of this many pixels per millimetre, so that its texts
// keep a readable size relative to the box.
constexpr double kLayoutPixelsPerMm = 5.5;
}  // namespace

ChartPageDef HistoryReportChart::CromatoPage() {
    ChartPageDef page;
    page.chartName = QStringLiteral("qrChartCromato");
    page.dataSet = QStringLiteral("gCromato");
    page.dateColumn = QStringLiteral("AAN_DTENSAIO");
    page.kind = ChartKind::Line;
    // Divisors such as "/100" are only title text here: the definition carries a column name and
    // no factor. The QColor() of the hydrogen series is an invalid colour, which is not the same
    // as the black QColor(0, 0, 0) of nitrogen.
    page.series = {
        series("qrsMetano", QStringLiteral("CH4 - Metano"), "AAN_METANO", QColor(0, 255, 0),
               PointerStyle::Diamond),
        series("qrsEtileno", QStringLiteral("C2H4 - Etileno"), "AAN_ETILENO", QColor(255, 128, 0)),
        series("qrsEtano", QStringLiteral("C2H6 - Etano"), "AAN_ETANO", QColor(128, 128, 128)),
        series("qrsAcetileno", QStringLiteral("C2H2 - Acetileno"), "AAN_ACETILENO",
               QColor(0, 255, 255)),
        series("qrsMonoxido", QStringLiteral("CO - Monóxido (/100)"), "AAN_MONOXIDO",
               QColor(64, 0, 0)),
        series("qrsOxigenio", QStringLiteral("O2 - Oxigênio (/1000)"), "AAN_OXIGENIO",
               QColor(0, 0, 255)),
        series("qrsDioxido", QStringLiteral("CO2 - Dióxido (/1000)"), "AAN_DIOXIDO",
               QColor(255, 0, 128)),
        series("qrsNitrogenio", QStringLiteral("N2 - Nitrogênio (/1000)"), "AAN_NITROGENIO",
               QColor(0, 0, 0)),
        series("qrsHidrogenio", QStringLiteral("H2 - Hidrogênio"), "AAN_HIDROGENIO", QColor(),
               PointerStyle::Rectangle),
    };
    return page;
}

ChartPageDef HistoryReportChart::FisicoPage() {
    ChartPageDef page;
    page.chartName = QStringLiteral("qrChartFisico");
    page.dataSet = QStringLiteral("Fisico");
    page.dateColumn = QStringLiteral("AAO_DTENSAIO");
    page.kind = ChartKind::Bar;
    page.valueFormat = QStringLiteral("0.#0");
    // Bars carry no point markers, hence PointerStyle::None. The titles are narrow literals with
    // accents, so they are decoded as UTF-8.
    const auto bar = [](const char* name, const char* title, const char* column,
                        const QColor& color) {
        return series(name, QString::fromUtf8(title), column, color, PointerStyle::None);
    };
    page.series = {
        bar("qrsRigidez1", "Rigidez Dielétrica NBR-6869", "AAO_RIGIDEZ1", QColor(0, 128, 128)),
        bar("qrsRigidez2", "Rigidez Dielétrica NBR IEC-60156", "AAO_RIGIDEZ2", QColor(0, 255, 0)),
        bar("qrsTensao", "Tensão Interfacial", "AAO_TENSAOINTERFACIAL", QColor(255, 128, 0)),
        bar("qrsAgua", "Teor de Água", "AAO_TEORAGUA", QColor(0, 128, 255)),
        bar("qrsAcidez", "Acidez", "AAO_ACIDEZ", QColor(128, 128, 0)),
        bar("qrsDensidade", "Densidade", "AAO_DENSIDADE", QColor(255, 255, 0)),
    };
    return page;
}

ReportChartPainter HistoryReportChart::PainterFor(const ChartPageData& data) {
    // The copy frees the painter from the lifetime of the caller's data, and the shared pointer
    // lets copies of the painter use one data object.
    const auto shared = std::make_shared<ChartPageData>(data);
    return [shared](QPainter& painter, const QRectF& box) {
        std::unique_ptr<QChart> chart(ChartBuilder::Build(*shared, QString()));
        // The box is in device dots, so it is converted to millimetres first and then to layout
        // pixels. At 254 dpi there are 10 dots per mm: a box 2574 dots wide is 257.4 mm and is
        // laid out 1415.7 pixels wide. The layout thus depends on the physical size and not on the
        // device's resolution.
        const double dotsPerMm = painter.device()->logicalDpiX() / 25.4;
        const QSizeF layout = box.size() / dotsPerMm * kLayoutPixelsPerMm;
        ChartPicture::Render(chart.get(), &painter, box, layout);
    };
}
