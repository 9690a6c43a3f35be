#pragma once

#include "browse/DetailWindow.h"

class QLabel;

// "Detalhe Físico-Químico": the manager's current physico-chemical result and its equipment.
class OilTestDetailWindow : public DetailWindow {
    Q_OBJECT

public:
    explicit OilTestDetailWindow(QWidget* parent = nullptr);

    QAction* actPrint;
    QAction* actHelp;
    Query* Valores;   // the reference values of the equipment's category, for the report
    QLabel* lblFora;  // the properties outside their limits, under the values

    // Previews the physico-chemical report of the manager's current result.
    void actPrintExecute();

protected:
    void FormShow() override;

private:
    // Marks the boxes of the values outside their category's limits as the manager's grid does
    // and lists those properties.
    void markLimits();
};
