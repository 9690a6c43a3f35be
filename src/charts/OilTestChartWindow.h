#pragma once

#include "charts/ChartWindow.h"

// "Evolução Físico-Química": six physico-chemical values of the manager's current equipment as
// bars over the test dates, together and each alone. A chart of one property with a limit in
// the equipment's category draws that limit and marks the bars that fail it.
class OilTestChartWindow : public ChartWindow {
    Q_OBJECT

public:
    explicit OilTestChartWindow(AnalysesManagerData* source = nullptr, QWidget* parent = nullptr);

    QueryChartView* DBChart2;
    QueryChartView* DBChart3;
    QueryChartView* DBChart4;
    QueryChartView* DBChart5;
    QueryChartView* DBChart6;
    QueryChartView* DBChart7;

protected:
    void FormActivate() override;

private:
    void applyLimits();
};
