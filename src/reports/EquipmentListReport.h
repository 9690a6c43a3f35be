#pragma once

#include "reports/BaseReport.h"

// "Listagem de Equipamentos": the equipment of the manager (in its order and filter) as a table,
// one line per equipment, the base page header with the client's name and "Página N de M", and
// the column headings on every page. A value too wide for its column wraps and its line grows.
class EquipmentListReport : public BaseReport {
public:
    EquipmentListReport(Query* equipment, const QString& client);

    Query* IBrwSrc;  // not owned: the report's dataset
    ReportBand* ColumnHeaderBand1;
    ReportElement* QRLabel5;  // the tag heading

    // The tag heading: the display label of AAA_TAG.
    void QRLabel5Print(QString& text);
};
