#pragma once

#include "reports/TQrHistory.h"

// "Histórico Físico-Químico": one line per physico-chemical result of the equipment in the
// manager's interval, footnotes, and the bar chart of six values at the end.
class TQRFisicoHist : public TQrHistory {
public:
    TQRFisicoHist(Query* equipment, Query* fisico);
};
