/*
 * Lets the user pick the first and last day of an interval on two calendars. The caller presets
 * them through SetInitialDate and SetFinalDate; OK checks the order of the days, copies the
 * selection into the stored dates and only then closes the dialog. Cancelling leaves the stored
 * dates as the setters left them.
 */
#include "browse/DateIntervalEditor.h"

#include "app/ErrorGuard.h"
#include "platform/MessageBoxes.h"

#include <QCalendarWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The locale is fixed, so month and day names are in Brazilian Portuguese whatever the system's
// language. The parent owns the calendar.
QCalendarWidget* newCalendar(QWidget* parent, const QString& name) {
    auto* calendar = new QCalendarWidget(parent);
    calendar->setObjectName(name);
    calendar->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setGridVisible(true);
    return calendar;
}
}  // namespace

DateIntervalEditor::DateIntervalEditor(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("calendardiffeditor"));
    setWindowTitle(QStringLiteral("Datas Personalizadas"));
    QFont dialogFont(QStringLiteral("Tahoma"));
    dialogFont.setPixelSize(11);
    setFont(dialogFont);

    Label1 = new QLabel(QStringLiteral("Data Inicial"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("Data Final"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    MonthCalendar1 = newCalendar(this, QStringLiteral("MonthCalendar1"));
    MonthCalendar2 = newCalendar(this, QStringLiteral("MonthCalendar2"));

    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Cancelar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));

    auto* calendars = new QGridLayout;
    calendars->addWidget(Label1, 0, 0);
    calendars->addWidget(Label2, 0, 1);
    calendars->addWidget(MonthCalendar1, 1, 0);
    calendars->addWidget(MonthCalendar2, 1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(calendars);
    layout->addLayout(buttons);
    // Ties the dialog to the size its layout asks for, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        // Checked before anything is stored, so a refused interval leaves the earlier dates
        // untouched.
        if (!DatesInOrder()) {
            MessageBoxes::Show({ErrorGuard::ApplicationTitle(), EndBeforeStartText(),
                                BoxIcon::Warning, BoxButtons::Ok});
            return;  // the dialog stays open for a correction
        }
        // Must come before accept, which ends the dialog: the stored dates have to be final by
        // then.
        BitBtn1Click();
        accept();
    });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

// Keeps the full date and time, while the calendar shows only the day. A preset of 14:30 therefore
// survives Cancel but becomes 00:00 after OK.
void DateIntervalEditor::SetInitialDate(const QDateTime& date) {
    m_initialDate = date;
    MonthCalendar1->setSelectedDate(date.date());
}

void DateIntervalEditor::SetFinalDate(const QDateTime& date) {
    m_finalDate = date;
    MonthCalendar2->setSelectedDate(date.date());
}

bool DateIntervalEditor::DatesInOrder() const {
    // Equal days are accepted: 10 March to 10 March is a valid interval of one day.
    return MonthCalendar2->selectedDate() >= MonthCalendar1->selectedDate();
}

QString DateIntervalEditor::EndBeforeStartText() {
    return QStringLiteral("A data final não pode ser anterior à data inicial.");
}

// The calendars hold calendar dates only: the chosen dates start at midnight.
void DateIntervalEditor::BitBtn1Click() {
    // Replaces the presets, including their time of day. A final day of 31 March is stored as 31
    // March 00:00, the start of that day and not its end.
    m_initialDate = QDateTime(MonthCalendar1->selectedDate(), QTime(0, 0));
    m_finalDate = QDateTime(MonthCalendar2->selectedDate(), QTime(0, 0));
}
