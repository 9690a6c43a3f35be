#include "charts/OilTestChartPages.h"

namespace {

ChartSeriesDef bars(const char* name, const QString& title, const char* column,
                    const QColor& color) {
    ChartSeriesDef def;
    def.name = QString::fromLatin1(name);
    def.title = title;
    def.column = QString::fromLatin1(column);
    def.color = color;
    return def;
}

const QColor kTeal(64, 128, 128);
const QColor kOrange(255, 128, 0);
const QColor kLime(0, 255, 0);
const QColor kSky(0, 128, 255);
const QColor kOlive(128, 128, 0);
const QColor kYellow(255, 255, 0);

const QString kRigidez1 = QStringLiteral("Rigidez Dielétrica NBR-6869");
const QString kRigidez2 = QStringLiteral("Rigidez Dielétrica NBR IEC-60156");
const QString kTeorAgua = QStringLiteral("Teor de Água");
const QString kAcidez = QStringLiteral("Acidez");
const QString kTensao = QStringLiteral("Tensão Interfacial");
const QString kDensidade = QStringLiteral("Densidade");

}  // namespace

ChartPageDef OilTestChartPages::barPage(const QString& chartName, const QString& caption,
                                        const QList<ChartSeriesDef>& series) {
    ChartPageDef page;
    page.chartName = chartName;
    page.caption = caption;
    page.dataSet = QStringLiteral("Fisico");
    page.dateColumn = QStringLiteral("AAO_DTENSAIO");
    page.kind = ChartKind::Bar;
    page.valueFormat = QStringLiteral("0.#0");
    page.series = series;
    return page;
}

QList<ChartPageDef> OilTestChartPages::Pages() {
    QList<ChartPageDef> pages = {
        barPage(QStringLiteral("DBChart1"), QStringLiteral("Evolução Físico-Química"),
                {bars("Series2", kRigidez1, "AAO_RIGIDEZ1", kTeal),
                 bars("Series5", kTensao, "AAO_TENSAOINTERFACIAL", kOrange),
                 bars("Series1", kRigidez2, "AAO_RIGIDEZ2", kLime),
                 bars("Series3", kTeorAgua, "AAO_TEORAGUA", kSky),
                 bars("Series4", kAcidez, "AAO_ACIDEZ", kOlive),
                 bars("Series6", kDensidade, "AAO_DENSIDADE", kYellow)}),
        barPage(QStringLiteral("DBChart2"), kRigidez1,
                {bars("BarSeries1", kRigidez1, "AAO_RIGIDEZ1", kTeal)}),
        barPage(QStringLiteral("DBChart3"), kRigidez2,
                {bars("BarSeries9", kRigidez2, "AAO_RIGIDEZ2", kLime)}),
        barPage(QStringLiteral("DBChart4"), kTeorAgua,
                {bars("BarSeries16", kTeorAgua, "AAO_TEORAGUA", kSky)}),
        barPage(QStringLiteral("DBChart5"), kAcidez,
                {bars("BarSeries23", kAcidez, "AAO_ACIDEZ", kOlive)}),
        barPage(QStringLiteral("DBChart6"), kTensao,
                {bars("BarSeries26", kTensao, "AAO_TENSAOINTERFACIAL", kOrange)}),
        barPage(QStringLiteral("DBChart7"), kDensidade,
                {bars("BarSeries36", kDensidade, "AAO_DENSIDADE", kYellow)}),
    };
    // The water and acidity charts keep the chart library's own grid colour.
    pages[3].silverGrid = false;
    pages[4].silverGrid = false;
    return pages;
}
