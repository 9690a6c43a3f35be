#pragma once

#include "reports/HistoryReport.h"

// "Histórico Cromatográfico": one line per chromatography result of the equipment in the
// manager's interval, with the subtotal of the combustible gases and the total of all nine summed
// as stored, and the evolution chart of the gases at the end.
class ChromatographyHistoryReport : public HistoryReport {
public:
    // `chart` is the manager's chart query (gCromato) of the same equipment and interval.
    ChromatographyHistoryReport(Query* equipment, Query* croma, Query* chart);

    Query* gCromato;  // not owned

    // Sums of stored values formatted ",0"; a missing value counts as 0.
    static double CombustibleSum(const Query& croma);
    static double DissolvedSum(const Query& croma);

protected:
    void DetailBand1BeforePrint(ReportBand& band, bool& print) override;
};
