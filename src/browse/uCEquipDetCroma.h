#pragma once

#include "browse/uIBrowseDet.h"

class TDgaOpinionPage;

// "Detalhe Cromatográfico": the manager's current chromatography result and its equipment.
class TCEquipDetCroma : public TIBrowseDet {
    Q_OBJECT

public:
    explicit TCEquipDetCroma(QWidget* parent = nullptr);

    QAction* actPrint;
    QAction* actHelp;
    Query* CromaHisto;  // the report's history of the equipment
    // "Segunda opinião": the program's own reading of the result's gases.
    TDgaOpinionPage* SecondOpinion;
    void ShowSecondOpinion(Query* croma);

    // Previews the chromatography report of the manager's current result.
    void actPrintExecute();
};
