#pragma once

#include "charts/uIDefChart.h"

// "Gráfico Cromatográfico": the dissolved gases of the manager's current equipment, all nine
// together (carbon monoxide /100, oxygen, carbon dioxide and nitrogen /1000) and in five
// comparisons.
class TGCromato_MI : public TIDefChart {
    Q_OBJECT

public:
    explicit TGCromato_MI(AnalysesManagerData* source = nullptr, QWidget* parent = nullptr);

    TDBChart* DBChart2;
    TDBChart* DBChart3;
    TDBChart* DBChart4;
    TDBChart* DBChart5;
    TDBChart* DBChart13;

protected:
    void FormActivate() override;
};
