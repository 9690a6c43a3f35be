#pragma once

#include "browse/uIBrowseDet.h"

class QLabel;

// "Informações detalhadas do Equipamento": the manager's current equipment row.
class TCEquipDet : public TIBrowseDet {
    Q_OBJECT

public:
    explicit TCEquipDet(QWidget* parent = nullptr);

    QLabel* lbTag;
    QAction* actHelp;

protected:
    void FormShow() override;
};
