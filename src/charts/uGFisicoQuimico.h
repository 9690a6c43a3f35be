#pragma once

#include "charts/uIDefChart.h"

// "Evolução Físico-Química": six physico-chemical values of the manager's current equipment as
// bars over the test dates, together and each alone.
class TGFisicoQuimico : public TIDefChart {
    Q_OBJECT

public:
    explicit TGFisicoQuimico(TCEquipData* source = nullptr, QWidget* parent = nullptr);

    TDBChart* DBChart2;
    TDBChart* DBChart3;
    TDBChart* DBChart4;
    TDBChart* DBChart5;
    TDBChart* DBChart6;
    TDBChart* DBChart7;

protected:
    void FormActivate() override;
};
