#include "browse/IntervalKindFrame.h"

#include "browse/DateIntervalSelector.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QSignalBlocker>

IntervalKindFrame::IntervalKindFrame(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("FrameData"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(false);
    ComboBox1->addItems(IntervalTexts());
    ComboBox1->setMaxVisibleItems(16);
    ComboBox1->setCurrentIndex(0);
    ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    CCalendarDiff1 = new DateIntervalSelector(this);
    CCalendarDiff1->setObjectName(QStringLiteral("CCalendarDiff1"));
    CCalendarDiff1->SetInterval(diNone);
    CCalendarDiff1->SetDateInput(diAuto);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ComboBox1);

    // A choice made by the user, also of the kind already shown (the custom kind then reopens
    // its editor).
    connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(); });
}

QStringList IntervalKindFrame::IntervalTexts() {
    return {QStringLiteral("Todas as Datas"),
            QStringLiteral("Mensalmente"),
            QStringLiteral("Trimestralmente"),
            QStringLiteral("Semestralmente"),
            QStringLiteral("Anualmente "),
            QStringLiteral("Mensalmente até hoje"),
            QStringLiteral("Trimestralmente até hoje"),
            QStringLiteral("Semestralmente até hoje"),
            QStringLiteral("Anualmente até hoje"),
            QStringLiteral("Último mês"),
            QStringLiteral("Último trimestre"),
            QStringLiteral("Último semestre"),
            QStringLiteral("Último ano"),
            QStringLiteral("Últimos 30 dias"),
            QStringLiteral("Últimos 12 meses"),
            QStringLiteral("Datas selecionadas...")};
}

void IntervalKindFrame::ComboBox1Change() {
    CCalendarDiff1->SetInterval(static_cast<DateIntervalKind>(ComboBox1->currentIndex()));
    // A cancelled custom choice falls back to the previous kind: the list shows that kind too.
    if (ComboBox1->currentIndex() != CCalendarDiff1->Interval()) {
        const QSignalBlocker blocker(ComboBox1);
        ComboBox1->setCurrentIndex(CCalendarDiff1->Interval());
    }
}
