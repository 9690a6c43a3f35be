#pragma once

#include "browse/ccustomcalendardiff.h"

#include <QDateTime>

#include <functional>

// Turns a kind of date interval into a begin and an end date, always computed from the current
// moment, and shows "dd/mm/yyyy a dd/mm/yyyy" in the label it is given.
class TCCalendarDiff : public TCCustomCalendarDiff {
    Q_OBJECT

public:
    using TChangeCurrDateEvent = std::function<void(QObject* Sender, QDateTime& NewDate)>;
    using TChangeIntervalEvent = std::function<void(QObject* Sender, TCInterval& Interval)>;
    using TNotifyEvent = std::function<void(QObject* Sender)>;

    explicit TCCalendarDiff(QObject* parent = nullptr);

    QDateTime EndDate() const { return m_endDate; }
    QDateTime BeginDate() const { return m_beginDate; }

    TCInterval Interval() const { return m_interval; }
    void SetInterval(TCInterval kind);
    // The custom kind with these dates, chosen without the editor (an interval already in force).
    void SetCustomDates(const QDateTime& begin, const QDateTime& end);

    QDateTime Date() const { return m_date; }
    void SetDate(const QDateTime& date);

    TChangeCurrDateEvent OnChangeCurrDate;
    TChangeIntervalEvent OnChangeInterval;
    TNotifyEvent OnChange;

    QLabel* DisplayInterval() const { return label(); }
    void SetDisplayInterval(QLabel* label);

    TCDataInput DateInput() const { return m_dateInput; }
    void SetDateInput(TCDataInput input) { m_dateInput = input; }

    // which: 0 the reference date, 1 BeginDate, 2 EndDate; quoted gives an SQL string literal.
    QString DateText(const QString& format, int which, bool quoted) const;
    void ShowInterval(const QString& text);

    // Kept for a component being restored from a stored description: no OnChange meanwhile.
    void SetLoading(bool loading) { m_loading = loading; }

private:
    void showDates();
    void computeDates(TCInterval kind, const QDateTime& now);
    void chooseCustomDates(TCInterval previous, const QDateTime& now);

    QDateTime m_endDate;
    QDateTime m_beginDate;
    TCInterval m_interval = diNone;
    QDateTime m_date;
    TCDataInput m_dateInput = diAuto;
    bool m_loading = false;
};
