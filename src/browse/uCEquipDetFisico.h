#pragma once

#include "browse/uIBrowseDet.h"

// "Detalhe Físico-Químico": the manager's current physico-chemical result and its equipment.
class TCEquipDetFisico : public TIBrowseDet {
    Q_OBJECT

public:
    explicit TCEquipDetFisico(QWidget* parent = nullptr);

    QAction* actPrint;
    QAction* actHelp;
    TQuery* Valores;  // the reference values of the equipment's category, for the report

    // Previews the physico-chemical report of the manager's current result.
    void actPrintExecute();
};
