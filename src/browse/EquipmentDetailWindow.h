#pragma once

#include "browse/DetailWindow.h"

class QLabel;

// "Informações detalhadas do Equipamento": the manager's current equipment row.
class EquipmentDetailWindow : public DetailWindow {
    Q_OBJECT

public:
    explicit EquipmentDetailWindow(QWidget* parent = nullptr);

    QLabel* lbTag;
    QAction* actHelp;

protected:
    void FormShow() override;
};
