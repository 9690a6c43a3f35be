#pragma once

#include "charts/ChartSeriesDef.h"

#include <QList>
#include <QString>

enum class ChartKind { Line, Bar };

// One chart: the dataset it reads, the date column of its X values, its axis and its series.
struct ChartPageDef {
    QString chartName;  // object name of the chart, e.g. "DBChart13"
    QString caption;    // caption of the page that holds it
    QString dataSet;    // name of the manager's dataset: "gCromato", "Croma", "Fisico"
    QString dateColumn;
    ChartKind kind = ChartKind::Line;
    QString leftAxisTitle;
    QString valueFormat = QStringLiteral("#,##0.##0");  // display format of the value axis
    bool silverGrid = true;  // false keeps the chart library's own grid colour
    QList<ChartSeriesDef> series;
};
