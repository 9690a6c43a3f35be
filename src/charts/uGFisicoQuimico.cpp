#include "charts/uGFisicoQuimico.h"

#include "charts/TDBChart.h"
#include "charts/TFisicoChartLimit.h"
#include "charts/TGFisicoPages.h"
#include "platform/Field.h"
#include "platform/Query.h"
#include "results/AnalysesManagerData.h"
#include "results/OilTestLimits.h"

TGFisicoQuimico::TGFisicoQuimico(AnalysesManagerData* source, QWidget* parent)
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
    applyLimits();
}

void TGFisicoQuimico::applyLimits() {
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
    for (TDBChart* chart : Charts()) {
        if (const auto limit = TFisicoChartLimit::For(chart->Data(), limits, *fisico)) {
            TChartPageData data = chart->Data();
            data.SetLimit(*limit);
            chart->SetData(data);
        }
    }
}

void TGFisicoQuimico::FormActivate() {
    TIDefChart::FormActivate();
    ApplyEquipmentTitle();
}
