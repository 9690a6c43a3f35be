#include "charts/uGCromato_MI.h"

#include "charts/TDBChart.h"
#include "charts/TGCromatoPages.h"

#include <QTabBar>
#include <QTabWidget>

TGCromato_MI::TGCromato_MI(AnalysesManagerData* source, QWidget* parent)
    : TIDefChart(source, parent) {
    setObjectName(QStringLiteral("GCromato_MI"));
    setWindowTitle(QStringLiteral("Gráfico Cromatográfico"));
    // Qt's tab bar keeps one row; long rows scroll instead of wrapping.
    PageControl1->tabBar()->setElideMode(Qt::ElideNone);
    PageControl1->setUsesScrollButtons(true);
    SetPages(TGCromatoPages::Pages());
    DBChart2 = Chart(QStringLiteral("DBChart2"));
    DBChart3 = Chart(QStringLiteral("DBChart3"));
    DBChart4 = Chart(QStringLiteral("DBChart4"));
    DBChart5 = Chart(QStringLiteral("DBChart5"));
    DBChart13 = Chart(QStringLiteral("DBChart13"));
    SetActiveChart(DBChart13);
}

void TGCromato_MI::FormActivate() {
    TIDefChart::FormActivate();
    ApplyEquipmentTitle();
}
