#pragma once

#include "browse/DateIntervalSelectorBase.h"
#include "forms/BaseDialog.h"

class QLabel;
class IntervalKindFrame;

// "Filtrar": the date interval of the analyses manager. It opens on the interval in force (its
// kind, or its dates as "Datas selecionadas..."); the manager reads the selector's kind and dates
// after "Ok".
class AnalysesFilterDialog : public BaseDialog {
    Q_OBJECT

public:
    explicit AnalysesFilterDialog(QWidget* parent = nullptr);

    // Shows the interval in force: a computed kind is computed again, the custom kind keeps its
    // dates.
    void ShowInterval(DateIntervalKind kind, const QDateTime& begin, const QDateTime& end);
    DateIntervalKind Interval() const;

    QDateTime BeginDate() const;
    QDateTime EndDate() const;

    QLabel* Label3;
    IntervalKindFrame* FrameData1;
    QLabel* Label4;
};
