#pragma once

#include "browse/DetailWindow.h"

class DgaOpinionPage;

// "Detalhe Cromatográfico": the manager's current chromatography result and its equipment.
class ChromatographyDetailWindow : public DetailWindow {
    Q_OBJECT

public:
    explicit ChromatographyDetailWindow(QWidget* parent = nullptr);

    QAction* actPrint;
    QAction* actHelp;
    Query* CromaHisto;  // the report's history of the equipment
    // "Segunda opinião": the program's own reading of the result's gases.
    DgaOpinionPage* SecondOpinion;
    void ShowSecondOpinion(Query* croma);

    // Previews the chromatography report of the manager's current result.
    void actPrintExecute();
};
