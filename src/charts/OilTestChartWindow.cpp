#include "charts/OilTestChartWindow.h"

#include "charts/OilTestChartLimit.h"
#include "charts/OilTestChartPages.h"
#include "charts/QueryChartView.h"
#include "platform/Field.h"
#include "platform/Query.h"
#include "results/AnalysesManagerData.h"
#include "results/OilTestLimits.h"

OilTestChartWindow::OilTestChartWindow(AnalysesManagerData* source, QWidget* parent)
    : ChartWindow(source, parent) {
    setObjectName(QStringLiteral("GFisicoQuimico"));
    setWindowTitle(QStringLiteral("Evolução Físico-Química"));
    SetPages(OilTestChartPages::Pages());
    DBChart2 = Chart(QStringLiteral("DBChart2"));
    DBChart3 = Chart(QStringLiteral("DBChart3"));
    DBChart4 = Chart(QStringLiteral("DBChart4"));
    DBChart5 = Chart(QStringLiteral("DBChart5"));
    DBChart6 = Chart(QStringLiteral("DBChart6"));
    DBChart7 = Chart(QStringLiteral("DBChart7"));
    applyLimits();
}

void OilTestChartWindow::applyLimits() {
    const AnalysesManagerData* source = Source();
    Query* fisico = DataSetNamed(QStringLiteral("Fisico"));
    if (source == nullptr || fisico == nullptr || !fisico->Active() || source->IBrwSrc->IsEmpty()) {
        return;
    }
    const Field* category = source->IBrwSrc->FindField(QStringLiteral("AAL_CAT"));
    if (category == nullptr) {
        return;
    }
    const OilTestLimits limits = OilTestLimits::Load(fisico->Connection(), category->AsString());
    for (QueryChartView* chart : Charts()) {
        if (const auto limit = OilTestChartLimit::For(chart->Data(), limits, *fisico)) {
            ChartPageData data = chart->Data();
            data.SetLimit(*limit);
            chart->SetData(data);
        }
    }
}

void OilTestChartWindow::FormActivate() {
    ChartWindow::FormActivate();
    ApplyEquipmentTitle();
}
