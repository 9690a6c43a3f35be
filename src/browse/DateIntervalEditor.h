#pragma once

#include <QDateTime>
#include <QDialog>

class QCalendarWidget;
class QLabel;
class QPushButton;

// "Datas Personalizadas": two month calendars for the custom interval. OK takes the dates shown
// in the calendars, unless the final date comes before the initial one (the editor says so and
// stays open); Cancel keeps the dates the editor was opened with.
class DateIntervalEditor : public QDialog {
    Q_OBJECT

public:
    explicit DateIntervalEditor(QWidget* parent = nullptr);

    QDateTime InitialDate() const { return m_initialDate; }
    QDateTime FinalDate() const { return m_finalDate; }
    void SetInitialDate(const QDateTime& date);
    void SetFinalDate(const QDateTime& date);
    bool DatesInOrder() const;
    static QString EndBeforeStartText();

    QLabel* Label1;
    QLabel* Label2;
    QCalendarWidget* MonthCalendar1;
    QCalendarWidget* MonthCalendar2;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

private:
    void BitBtn1Click();

    QDateTime m_initialDate;
    QDateTime m_finalDate;
};
