#pragma once

#include "charts/uIDefChart.h"

// "Evolução Físico-Química": six physico-chemical values of the manager's current equipment as
// bars over the test dates, together and each alone. A chart of one property with a limit in
// the equipment's category draws that limit and marks the bars that fail it.
class TGFisicoQuimico : public TIDefChart {
    Q_OBJECT

public:
    explicit TGFisicoQuimico(AnalysesManagerData* source = nullptr, QWidget* parent = nullptr);

    TDBChart* DBChart2;
    TDBChart* DBChart3;
    TDBChart* DBChart4;
    TDBChart* DBChart5;
    TDBChart* DBChart6;
    TDBChart* DBChart7;

protected:
    void FormActivate() override;

private:
    void applyLimits();
};
