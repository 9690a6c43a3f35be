#pragma once

#include "reports/HistoryReport.h"

// "Histórico Físico-Químico": one line per physico-chemical result of the equipment in the
// manager's interval, footnotes, and the bar chart of six values at the end.
class OilTestHistoryReport : public HistoryReport {
public:
    OilTestHistoryReport(Query* equipment, Query* fisico);
};
