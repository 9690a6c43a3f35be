#pragma once

#include "browse/DateIntervalSelectorBase.h"

#include <QDateTime>

#include <functional>

// Turns a kind of date interval into a begin and an end date, always computed from the current
// moment, and shows "dd/mm/yyyy a dd/mm/yyyy" in the label it is given.
class DateIntervalSelector : public DateIntervalSelectorBase {
    Q_OBJECT

public:
    using DateChangeHandler = std::function<void(QObject* Sender, QDateTime& NewDate)>;
    using IntervalChangeHandler = std::function<void(QObject* Sender, DateIntervalKind& Interval)>;
    using NotifyHandler = std::function<void(QObject* Sender)>;

    explicit DateIntervalSelector(QObject* parent = nullptr);

    QDateTime EndDate() const { return m_endDate; }
    QDateTime BeginDate() const { return m_beginDate; }

    DateIntervalKind Interval() const { return m_interval; }
    void SetInterval(DateIntervalKind kind);
    // The custom kind with these dates, chosen without the editor (an interval already in force).
    void SetCustomDates(const QDateTime& begin, const QDateTime& end);

    QDateTime Date() const { return m_date; }
    void SetDate(const QDateTime& date);

    DateChangeHandler OnChangeCurrDate;
    IntervalChangeHandler OnChangeInterval;
    NotifyHandler OnChange;

    QLabel* DisplayInterval() const { return label(); }
    void SetDisplayInterval(QLabel* label);

    DateInputMode DateInput() const { return m_dateInput; }
    void SetDateInput(DateInputMode input) { m_dateInput = input; }

    // which: 0 the reference date, 1 BeginDate, 2 EndDate; quoted gives an SQL string literal.
    QString DateText(const QString& format, int which, bool quoted) const;
    void ShowInterval(const QString& text);

    // Kept for a component being restored from a stored description: no OnChange meanwhile.
    void SetLoading(bool loading) { m_loading = loading; }

private:
    void showDates();
    void computeDates(DateIntervalKind kind, const QDateTime& now);
    void chooseCustomDates(DateIntervalKind previous, const QDateTime& now);

    QDateTime m_endDate;
    QDateTime m_beginDate;
    DateIntervalKind m_interval = diNone;
    QDateTime m_date;
    DateInputMode m_dateInput = diAuto;
    bool m_loading = false;
};
