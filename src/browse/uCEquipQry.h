#pragma once

#include "browse/ccustomcalendardiff.h"
#include "forms/BaseDialog.h"

class QLabel;
class TFrameData;

// "Filtrar": the date interval of the analyses manager. It opens on the interval in force (its
// kind, or its dates as "Datas selecionadas..."); the manager reads the selector's kind and dates
// after "Ok".
class TCEquipQry : public BaseDialog {
    Q_OBJECT

public:
    explicit TCEquipQry(QWidget* parent = nullptr);

    // Shows the interval in force: a computed kind is computed again, the custom kind keeps its
    // dates.
    void ShowInterval(TCInterval kind, const QDateTime& begin, const QDateTime& end);
    TCInterval Interval() const;

    QDateTime BeginDate() const;
    QDateTime EndDate() const;

    QLabel* Label3;
    TFrameData* FrameData1;
    QLabel* Label4;
};
