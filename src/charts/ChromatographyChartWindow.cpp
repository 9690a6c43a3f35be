/*
 * Fills the base chart window with the chromatography pages and keeps a pointer to each chart. The
 * charts are looked up by name, so this has to follow SetPages, which creates them.
 */
#include "charts/ChromatographyChartWindow.h"

#include "charts/ChromatographyChartPages.h"
#include "charts/QueryChartView.h"

#include <QTabBar>
#include <QTabWidget>

ChromatographyChartWindow::ChromatographyChartWindow(AnalysesManagerData* source, QWidget* parent)
    : ChartWindow(source, parent) {
    setObjectName(QStringLiteral("GCromato_MI"));
    setWindowTitle(QStringLiteral("Gráfico Cromatográfico"));
    // Qt's tab bar keeps one row; long rows scroll instead of wrapping.
    PageControl1->tabBar()->setElideMode(Qt::ElideNone);
    PageControl1->setUsesScrollButtons(true);
    SetPages(ChromatographyChartPages::Pages());
    DBChart2 = Chart(QStringLiteral("DBChart2"));
    DBChart3 = Chart(QStringLiteral("DBChart3"));
    DBChart4 = Chart(QStringLiteral("DBChart4"));
    DBChart5 = Chart(QStringLiteral("DBChart5"));
    DBChart13 = Chart(QStringLiteral("DBChart13"));
    // SetPages leaves DBChart1 active although DBChart13 is on the page shown first.
    SetActiveChart(DBChart13);
}

void ChromatographyChartWindow::FormActivate() {
    ChartWindow::FormActivate();
    // Repeated on each activation, so the titles follow the source's current row.
    ApplyEquipmentTitle();
}
