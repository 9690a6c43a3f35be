#pragma once

#include "browse/uIBrowseDet.h"

// "Detalhe Cromatográfico": the manager's current chromatography result and its equipment.
class TCEquipDetCroma : public TIBrowseDet {
    Q_OBJECT

public:
    explicit TCEquipDetCroma(QWidget* parent = nullptr);

    QAction* actPrint;
    QAction* actHelp;
    TQuery* CromaHisto;  // the report's history of the equipment

    // Previews the chromatography report of the manager's current result.
    void actPrintExecute();
};
