#include "charts/uGFisicoQuimico.h"

#include "charts/TDBChart.h"
#include "charts/TGFisicoPages.h"

TGFisicoQuimico::TGFisicoQuimico(TCEquipData* source, QWidget* parent)
    : TIDefChart(source, parent) {
    setObjectName(QStringLiteral("GFisicoQuimico"));
    setWindowTitle(QStringLiteral("Evolução Físico-Química"));
    SetPages(TGFisicoPages::Pages());
    DBChart2 = Chart(QStringLiteral("DBChart2"));
    DBChart3 = Chart(QStringLiteral("DBChart3"));
    DBChart4 = Chart(QStringLiteral("DBChart4"));
    DBChart5 = Chart(QStringLiteral("DBChart5"));
    DBChart6 = Chart(QStringLiteral("DBChart6"));
    DBChart7 = Chart(QStringLiteral("DBChart7"));
}

void TGFisicoQuimico::FormActivate() {
    TIDefChart::FormActivate();
    ApplyEquipmentTitle();
}
