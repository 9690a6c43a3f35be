/*
 * Defines the chromatography charts as plain data: which query, columns, titles, colours and marks
 * each page uses. Pages puts the all-gases page first and builds the others through comparison,
 * with the file's series helper filling in each line. Nothing is read or drawn here;
 * ChartWindow::SetPages turns the definitions into charts. Dataset names must therefore match what
 * ChartWindow::DataSetNamed looks up, and chart names what the chart window asks for.
 */
#include "charts/ChromatographyChartPages.h"

namespace {

// A gas keeps its colour from page to page, so a change here affects several charts. Carbon
// dioxide is the exception: pink among all gases, green in its comparison.
const QColor kLime(0, 255, 0);
const QColor kOrange(255, 128, 0);
const QColor kGrey(128, 128, 128);
const QColor kAqua(0, 255, 255);
const QColor kDarkRed(64, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kPink(255, 0, 128);
const QColor kBlack(0, 0, 0);
const QColor kGreen(0, 128, 0);
// A default-constructed QColor is invalid, which is what requests the automatic choice. Hydrogen
// uses it, so its colour depends on the other series of the page.
const QColor kAutomatic;  // the first palette colour the chart does not use yet

// Object and column names are read as Latin-1 literals, while titles come as QString because they
// carry accents. The line style stays solid unless the caller changes the result. The mark size is
// half a width, so the default 3 draws a mark 6 pixels wide.
ChartSeriesDef series(const char* name, const QString& title, const char* column,
                      const QColor& color, PointerStyle pointer, int pointerSize = 3) {
    ChartSeriesDef def;
    def.name = QString::fromLatin1(name);
    def.title = title;
    def.column = QString::fromLatin1(column);
    def.color = color;
    def.pointer = pointer;
    def.pointerSize = pointerSize;
    return def;
}

constexpr auto kTriangle = PointerStyle::Triangle;
constexpr auto kRectangle = PointerStyle::Rectangle;
// Equal to the default in ChartSeriesDef; needed because the helper's own default is 3.
constexpr int kDefaultPointer = 4;

}  // namespace

// The "(/100)" and "(/1000)" in the titles only state a scale. No division is done here, so the
// titles have to agree with the values the gCromato columns deliver.
ChartPageDef ChromatographyChartPages::allGases() {
    ChartPageDef page;
    page.chartName = QStringLiteral("DBChart13");
    page.caption = QStringLiteral("Evolução Cromatográfica - Todos os Gases");
    page.dataSet = QStringLiteral("gCromato");
    page.dateColumn = QStringLiteral("AAN_DTENSAIO");
    page.leftAxisTitle = QStringLiteral("Medições em PPM");
    page.series = {
        series("LineSeries14", QStringLiteral("Metano - CH4"), "AAN_METANO", kLime,
               PointerStyle::Diamond, kDefaultPointer),
        series("LineSeries15", QStringLiteral("Etileno - C2H4"), "AAN_ETILENO", kOrange, kTriangle),
        series("LineSeries16", QStringLiteral("Etano - C2H6"), "AAN_ETANO", kGrey, kTriangle),
        series("LineSeries17", QStringLiteral("Acetileno - C2H2"), "AAN_ACETILENO", kAqua,
               kTriangle),
        series("Series7", QStringLiteral("Monóxido de Carbono - CO (/100)"), "AAN_MONOXIDO",
               kDarkRed, kTriangle),
        series("Series5", QStringLiteral("Oxigênio - O2 (/1000)"), "AAN_OXIGENIO", kBlue,
               kTriangle),
        series("Series8", QStringLiteral("Dióxido de Carbono - CO2 (/1000)"), "AAN_DIOXIDO", kPink,
               kTriangle),
        series("Series6", QStringLiteral("Nitrogênio - N2 (/1000)"), "AAN_NITROGENIO", kBlack,
               kTriangle),
        series("Series4", QStringLiteral("Hidrogênio - H2"), "AAN_HIDROGENIO", kAutomatic,
               kRectangle),
    };
    return page;
}

// Fixes what the comparisons share: the Croma query, the date column and the axis title. Inside
// this method the parameter series hides the helper function of the same name, so the series have
// to be built by the caller.
ChartPageDef ChromatographyChartPages::comparison(const QString& chartName, const QString& caption,
                                                  const QList<ChartSeriesDef>& series) {
    ChartPageDef page;
    page.chartName = chartName;
    page.caption = caption;
    page.dataSet = QStringLiteral("Croma");
    page.dateColumn = QStringLiteral("AAN_DTENSAIO");
    page.leftAxisTitle = QStringLiteral("Medições em PPM");
    page.series = series;
    return page;
}

// The list order is the tab order. DBChart1 is the second page, not the first, which matters to
// ChartWindow::SetPages because it makes that chart active. Series names do not repeat across the
// pages; keep new ones distinct too.
QList<ChartPageDef> ChromatographyChartPages::Pages() {
    // Built ahead of the list because the helper takes no line style; the dash pattern is set on
    // the finished definition.
    ChartSeriesDef oxygen = series("Series1", QStringLiteral("Oxigênio (O2)"), "AAN_OXIGENIO",
                                   kBlue, kTriangle, kDefaultPointer);
    oxygen.lineStyle = Qt::DashDotDotLine;
    return {
        allGases(),
        comparison(QStringLiteral("DBChart1"), QStringLiteral("O2 / CO2 / N2"),
                   {oxygen,
                    series("Series3", QStringLiteral("Dióxido de Carbono (CO2)"), "AAN_DIOXIDO",
                           kGreen, kTriangle, kDefaultPointer),
                    series("Series2", QStringLiteral("Nitrogênio (N2)"), "AAN_NITROGENIO", kBlack,
                           kTriangle)}),
        comparison(
            QStringLiteral("DBChart2"), QStringLiteral("CH4 / H2"),
            {series("LineSeries1", QStringLiteral("Metano (CH4)"), "AAN_METANO", kLime, kRectangle),
             series("LineSeries3", QStringLiteral("Hidrogênio (H2)"), "AAN_HIDROGENIO", kAutomatic,
                    kRectangle)}),
        comparison(QStringLiteral("DBChart3"), QStringLiteral("C2H2 / C2H4"),
                   {series("LineSeries2", QStringLiteral("Acetileno (C2H2)"), "AAN_ACETILENO",
                           kAqua, kTriangle),
                    series("LineSeries4", QStringLiteral("Etileno (C2H4)"), "AAN_ETILENO", kOrange,
                           kTriangle)}),
        comparison(
            QStringLiteral("DBChart4"), QStringLiteral("C2H6 / C2H4"),
            {series("LineSeries5", QStringLiteral("Etano (C2H6)"), "AAN_ETANO", kGrey, kTriangle),
             series("LineSeries6", QStringLiteral("Etileno (C2H4)"), "AAN_ETILENO", kOrange,
                    kTriangle)}),
        comparison(QStringLiteral("DBChart5"), QStringLiteral("H2 / C2H2"),
                   {series("LineSeries7", QStringLiteral("Acetileno (C2H2)"), "AAN_ACETILENO",
                           kAqua, kTriangle),
                    series("LineSeries8", QStringLiteral("Hidrogênio (H2)"), "AAN_HIDROGENIO",
                           kAutomatic, kRectangle)}),
    };
}
