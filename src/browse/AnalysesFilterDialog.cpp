/*
 * Lets the user choose the date interval for the analyses manager. The combo box shows the kind,
 * while the selector behind it holds the kind and dates that count: the three getters read only
 * the selector. Both must therefore be set together, as the constructor and ShowInterval do.
 */
#include "browse/AnalysesFilterDialog.h"

#include "browse/DateIntervalSelector.h"
#include "browse/IntervalKindFrame.h"
#include "platform/ActionButton.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

AnalysesFilterDialog::AnalysesFilterDialog(QWidget* parent) : BaseDialog(parent) {
    setObjectName(QStringLiteral("CEquipQry"));
    setWindowTitle(QStringLiteral("Filtrar"));
    SetPicture(62);
    Label1->setText(QStringLiteral("Período de Listagem de Amostras"));
    Label2->setText(QStringLiteral("Ensaios cromatográficos e físico-químicos"));
    actOk->setEnabled(true);

    Label3 = new QLabel(QStringLiteral("Período dos Ensaios"), Body());
    Label3->setObjectName(QStringLiteral("Label3"));
    FrameData1 = new IntervalKindFrame(Body());
    FrameData1->setObjectName(QStringLiteral("FrameData1"));
    Label3->setBuddy(FrameData1->ComboBox1);
    Label4 = new QLabel(Body());
    Label4->setObjectName(QStringLiteral("Label4"));
    // Room for two full dates plus 8 pixels, measured in the dialog's font, so that the interval
    // text fits whatever the font size.
    Label4->setMinimumWidth(
        fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000 a 00/00/0000")) + 8);

    FrameData1->CCalendarDiff1->SetDisplayInterval(Label4);
    // The starting choice is the last twelve months; ShowInterval replaces it when the caller has
    // an interval in force.
    FrameData1->ComboBox1->setCurrentIndex(diLastTwelveMonths);
    FrameData1->CCalendarDiff1->SetInterval(diLastTwelveMonths);

    auto* okButton = new ActionButton(actOk, Body());
    okButton->setObjectName(QStringLiteral("btOk"));
    auto* cancelButton = new ActionButton(actCancel, Body());
    cancelButton->setObjectName(QStringLiteral("btCancel"));

    auto* period = new QGridLayout;
    period->addWidget(Label3, 0, 0, 1, 2);
    period->addWidget(FrameData1, 1, 0);
    period->addWidget(Label4, 1, 1);
    period->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);

    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(12, 12, 12, 10);
    layout->addLayout(period);
    layout->addStretch(1);
    layout->addLayout(buttons);
    resize(470, 230);
}

void AnalysesFilterDialog::ShowInterval(DateIntervalKind kind, const QDateTime& begin,
                                        const QDateTime& end) {
    // The kind serves directly as the index, so the entries of the combo box must stand in the
    // order of the DateIntervalKind values.
    FrameData1->ComboBox1->setCurrentIndex(kind);
    // Only the custom kind uses begin and end; for another kind the selector works out the dates
    // itself and both arguments are ignored.
    if (kind == diCustomDates) {
        FrameData1->CCalendarDiff1->SetCustomDates(begin, end);
    } else {
        FrameData1->CCalendarDiff1->SetInterval(kind);
    }
}

DateIntervalKind AnalysesFilterDialog::Interval() const {
    return FrameData1->CCalendarDiff1->Interval();
}

QDateTime AnalysesFilterDialog::BeginDate() const {
    return FrameData1->CCalendarDiff1->BeginDate();
}

QDateTime AnalysesFilterDialog::EndDate() const {
    return FrameData1->CCalendarDiff1->EndDate();
}
