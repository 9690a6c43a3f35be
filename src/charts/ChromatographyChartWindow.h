#pragma once

#include "charts/ChartWindow.h"

// "Gráfico Cromatográfico": the dissolved gases of the manager's current equipment, all nine
// together (carbon monoxide /100, oxygen, carbon dioxide and nitrogen /1000) and in five
// comparisons.
class ChromatographyChartWindow : public ChartWindow {
    Q_OBJECT

public:
    explicit ChromatographyChartWindow(AnalysesManagerData* source = nullptr,
                                       QWidget* parent = nullptr);

    QueryChartView* DBChart2;
    QueryChartView* DBChart3;
    QueryChartView* DBChart4;
    QueryChartView* DBChart5;
    QueryChartView* DBChart13;

protected:
    void FormActivate() override;
};
