/*
 * Works out the begin and end dates of a chosen kind of interval from the current moment and
 * writes the range into a label. SetInterval is the centre: the constructor and SetDate lead to
 * it, as does SetDisplayInterval when given a label, and it passes on to computeDates or, for
 * custom dates, to the modal editor. SetCustomDates bypasses both and stores its dates directly.
 * On either path OnChange runs once both dates are stored and before the label is rewritten.
 */
#include "browse/DateIntervalSelector.h"

#include "browse/DateIntervalEditor.h"
#include "platform/Clock.h"
#include "platform/DisplayFormat.h"

#include <QApplication>

#include <memory>

namespace {

// Replaces the day, keeping month, year and time of day.
QDateTime withDay(const QDateTime& value, int day) {
    const QDate date = value.date();
    return QDateTime(QDate(date.year(), date.month(), day), value.time());
}

// The day has to exist in the new month, or the QDate is invalid: 31 May moved to month 4 would be
// 31 April. The callers go to day 1 first or pick a month of 31 days.
QDateTime withMonth(const QDateTime& value, int month) {
    const QDate date = value.date();
    return QDateTime(QDate(date.year(), month, date.day()), value.time());
}

QDateTime lastDayOfMonth(const QDateTime& value) {
    return withDay(value, value.date().daysInMonth());
}

int firstMonthOfQuarter(int month) {
    // Integer division gives the quarter's index: August is (8 - 1) / 3 = 2, then 2 * 3 + 1 = 7,
    // July. December gives 3 and so October.
    return (month - 1) / 3 * 3 + 1;
}

QDateTime startOfQuarter(const QDateTime& now) {
    return withMonth(withDay(now, 1), firstMonthOfQuarter(now.date().month()));
}

QDateTime startOfSemester(const QDateTime& now) {
    return withMonth(withDay(now, 1), now.date().month() <= 6 ? 1 : 7);
}

QDateTime midnight(int year, int month, int day) {
    return QDateTime(QDate(year, month, day), QTime(0, 0));
}

// The quarter before N's: January to March go back to October of the previous year.
QDateTime startOfLastQuarter(const QDateTime& now) {
    const int month = now.date().month();
    if (month <= 3) {
        // 15 February 2024 gives 1 October 2023.
        return withMonth(withDay(now.addYears(-1), 1), 10);
    }
    // In August the current quarter starts in month 7, so this gives 1 April. Months up to 3 would
    // give -2 here, hence the branch above.
    return withMonth(withDay(now, 1), firstMonthOfQuarter(month) - 3);
}

QDateTime startOfLastSemester(const QDateTime& now) {
    // Six months back always falls in the previous semester: March 2024 gives September 2023 and
    // so 1 July 2023, August 2024 gives February and so 1 January 2024. Changing the month before
    // the day is fine here because January and July both have 31 days.
    const QDateTime sixMonthsBack = now.addMonths(-6);
    return withDay(withMonth(sixMonthsBack, sixMonthsBack.date().month() >= 7 ? 7 : 1), 1);
}

}  // namespace

DateIntervalSelector::DateIntervalSelector(QObject* parent) : DateIntervalSelectorBase(parent) {
    m_interval = diNone;
    m_dateInput = diAuto;
    // Fills the dates for diNone. No handler can be assigned yet, so nothing is called back.
    SetDate(Clock::Now());
}

void DateIntervalSelector::SetDate(const QDateTime& date) {
    QDateTime newDate = date;
    if (OnChangeCurrDate) {
        // The handler gets a reference and may replace the date before it is stored.
        OnChangeCurrDate(this, newDate);
    }
    m_date = newDate;
    // With custom dates in force this opens the editor again.
    SetInterval(m_interval);
}

void DateIntervalSelector::SetDisplayInterval(QLabel* displayLabel) {
    setLabel(displayLabel);
    if (displayLabel != nullptr) {
        SetInterval(m_interval);
    }
}

// The label stays blank while the handler and the editor run, and showDates fills it at the end.
// After a cancelled editor OnChange still runs, with the former kind back in place.
void DateIntervalSelector::SetInterval(DateIntervalKind kind) {
    const DateIntervalKind previous = m_interval;
    ShowInterval(QString());
    if (OnChangeInterval) {
        // The handler may substitute another kind through the reference; everything below uses the
        // kind it leaves.
        OnChangeInterval(this, kind);
    }
    m_interval = kind;
    // Every computation starts from the current moment, whatever was assigned to Date.
    const QDateTime now = Clock::Now();
    if (m_date != now) {
        m_date = now;
    }
    // Going from custom to custom keeps the dates, so the editor opens on the earlier choice and
    // Cancel still has them. In the other cases both start as the current moment.
    if (!(previous == diCustomDates && kind == diCustomDates)) {
        m_beginDate = now;
        m_endDate = now;
    }
    if (kind == diCustomDates) {
        chooseCustomDates(previous, now);
    } else {
        computeDates(kind, now);
    }
    // Loading silences OnChange only; OnChangeInterval has already been called.
    if (OnChange && !m_loading) {
        OnChange(this);
    }
    showDates();
}

// Neither OnChangeInterval nor m_date is touched, and the dates are stored as given.
void DateIntervalSelector::SetCustomDates(const QDateTime& begin, const QDateTime& end) {
    m_interval = diCustomDates;
    m_beginDate = begin;
    m_endDate = end;
    if (OnChange && !m_loading) {
        OnChange(this);
    }
    showDates();
}

void DateIntervalSelector::showDates() {
    // The bounds of diNone are just a very wide range, so the label is left empty instead of
    // showing 1800 and 2800.
    if (m_interval != diNone) {
        const QString format = QStringLiteral("dd/mm/yyyy");
        ShowInterval(DateText(format, 1, false) + QStringLiteral(" a ") +
                     DateText(format, 2, false));
    } else {
        ShowInterval(QString());
    }
}

// Month, quarter and semester bounds keep the time of day of `now`, while whole-year bounds are at
// midnight.
void DateIntervalSelector::computeDates(DateIntervalKind kind, const QDateTime& now) {
    const int year = now.date().year();
    switch (kind) {
        case diNone:
            m_beginDate = midnight(1800, 1, 1);
            m_endDate = midnight(2800, 12, 31);
            break;
        case diMonthly:
            m_beginDate = withDay(now, 1);
            m_endDate = lastDayOfMonth(m_beginDate);
            break;
        case diQuarterly:
            m_beginDate = startOfQuarter(now);
            // The begin date is on day 1, so addMonths has no day to shorten: 1 July becomes 1
            // September, and the end is 30 September.
            m_endDate = lastDayOfMonth(m_beginDate.addMonths(2));
            break;
        case diSemester:
            m_beginDate = startOfSemester(now);
            m_endDate = lastDayOfMonth(m_beginDate.addMonths(5));
            break;
        case Annually:
            m_beginDate = midnight(year, 1, 1);
            m_endDate = midnight(year, 12, 31);
            break;
        case diMonthlyToDate:
            m_beginDate = withDay(now, 1);
            m_endDate = now;
            break;
        case diQuarterlyToDate:
            m_beginDate = startOfQuarter(now);
            m_endDate = now;
            break;
        case diSemesterToDate:
            m_beginDate = startOfSemester(now);
            m_endDate = now;
            break;
        case AnnuallyToDate:
            m_beginDate = midnight(year, 1, 1);
            m_endDate = now;
            break;
        case diLastMonth:
            // addMonths shortens a day that does not exist, and 30 April goes back to 30 March, so
            // the end is moved to the month's real last day, 31 March. The begin date is then
            // taken from it.
            m_endDate = lastDayOfMonth(now.addMonths(-1));
            m_beginDate = withDay(m_endDate, 1);
            break;
        case diLastQuarter:
            m_beginDate = startOfLastQuarter(now);
            m_endDate = lastDayOfMonth(m_beginDate.addMonths(2));
            break;
        case diLastSemester:
            m_beginDate = startOfLastSemester(now);
            m_endDate = lastDayOfMonth(m_beginDate.addMonths(5));
            break;
        case diLastYear:
            m_beginDate = midnight(year - 1, 1, 1);
            m_endDate = midnight(year - 1, 12, 31);
            break;
        case diLastThirtyDays:
            // 31 March goes back to 1 March, so with both ends counted the range touches 31
            // calendar days.
            m_beginDate = now.addDays(-30);
            m_endDate = now;
            break;
        case diLastTwelveMonths:
            m_beginDate = now.addMonths(-12);
            m_endDate = now;
            break;
        case diCustomDates:
            // Leaves the dates untouched, which the cancelled editor relies on.
            break;
    }
}

// The editor opens on the current dates: the moment itself when coming from another kind, the
// dates chosen before when the kind already was custom. Cancel goes back to the old kind and its
// dates, so that the interval is the one the list shows again.
void DateIntervalSelector::chooseCustomDates(DateIntervalKind previous, const QDateTime& now) {
    // The dialog belongs to the window holding the label, or to the active window when there is no
    // label.
    QWidget* owner = label() != nullptr ? label()->window() : QApplication::activeWindow();
    auto editor = std::make_unique<DateIntervalEditor>(owner);
    editor->SetInitialDate(m_beginDate);
    editor->SetFinalDate(m_endDate);
    if (editor->exec() != QDialog::Accepted) {
        // SetInterval has already stored the custom kind, so it has to be undone here.
        m_interval = previous;
        computeDates(previous, now);  // custom dates chosen before were kept as they were
        return;
    }
    m_beginDate = editor->InitialDate();
    m_endDate = editor->FinalDate();
}

QString DateIntervalSelector::DateText(const QString& format, int which, bool quoted) const {
    // Any value of `which` other than 1 or 2 selects the reference date.
    const QDateTime& value = which == 1 ? m_beginDate : (which == 2 ? m_endDate : m_date);
    QString text = DisplayFormat::FormatDateTime(format, value);
    if (quoted) {
        // Inner quotes are doubled before the outer ones are added, so that only those inside the
        // text are: d'm becomes 'd''m'.
        text = QLatin1Char('\'') + text.replace(QLatin1Char('\''), QLatin1String("''")) +
               QLatin1Char('\'');
    }
    return text;
}

void DateIntervalSelector::ShowInterval(const QString& text) {
    if (QLabel* displayLabel = label()) {
        displayLabel->setText(text);
    }
}
