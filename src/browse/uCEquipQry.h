#pragma once

#include "forms/uIWizard.h"

class QLabel;
class TFrameData;

// "Filtrar": the date interval of the analyses manager. It always opens at "Últimos 12 meses";
// the manager reads the selector's dates after "Ok".
class TCEquipQry : public TIWizard {
    Q_OBJECT

public:
    explicit TCEquipQry(QWidget* parent = nullptr);

    QDateTime BeginDate() const;
    QDateTime EndDate() const;

    QLabel* Label3;
    TFrameData* FrameData1;
    QLabel* Label4;
};
