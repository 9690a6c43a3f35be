/*
 * Pins the clock to a chosen moment, sets an interval kind on a selector and compares the
 * resulting begin date, end date and label with literal values. The rows of the data functions
 * feed the date arithmetic, while the other tests check the handlers, the label's lifetime and the
 * captions. Choosing custom dates blocks inside SetInterval until the editor closes, so
 * EditorDriver must be set up beforehand to answer it from a timer. The last tests run the editor
 * alone and then the frame, whose list rows stand for the kinds by their numeric value.
 */
#include "browse/DateIntervalEditor.h"
#include "browse/DateIntervalSelector.h"
#include "browse/IntervalKindFrame.h"
#include "platform/Clock.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

// QVariant must know the enum before addColumn and QFETCH can carry it through the data tables.
Q_DECLARE_METATYPE(DateIntervalKind)

namespace {

// Leaving out the time gives midnight, which matters because QCOMPARE on the results compares the
// time of day as well as the date.
QDateTime at(int y, int m, int d, int h = 0, int n = 0, int s = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, n, s));
}

// In Qt formats capital MM is the month and small mm the minutes. The formats passed to DateText
// follow another rule, where mm is the month.
QString dmy(const QDateTime& value) {
    return value.toString(QStringLiteral("dd/MM/yyyy"));
}

// Answers the custom-dates editor once it runs modally; counts how often it was shown.
class EditorDriver {
public:
    // Runs inside the editor's own event loop, while the SetInterval call that opened it is still
    // waiting. It has to close the editor, or that call does not return.
    std::function<void(DateIntervalEditor*)> answer;
    // Keeps counting over the driver's whole life; reset() leaves it alone, so a second opening in
    // the same test gives 2.
    int shown = 0;

    // Polls every 5 ms instead of waiting for a signal, because the selector creates the editor
    // itself and the test has no pointer to it until it is the active modal widget.
    EditorDriver() {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* editor = qobject_cast<DateIntervalEditor*>(QApplication::activeModalWidget());
            // The timer goes on ticking while the editor is open, so one already answered is
            // skipped. Other modal widgets, such as a message box, fail the cast and are skipped
            // too.
            if (editor == nullptr || editor == m_last) {
                return;
            }
            m_last = editor;
            ++shown;
            if (answer) {
                answer(editor);
            }
        });
        m_timer.start();
    }

    // Lets the same editor object be answered again if it is shown a second time.
    void reset() { m_last = nullptr; }

private:
    QTimer m_timer;
    // QPointer turns null when the editor is destroyed, so a later editor that happens to get the
    // same address still counts as new.
    QPointer<DateIntervalEditor> m_last;
};

// Clicks the button as a user would, so the editor's own check of the two dates runs. A range with
// the end before the start therefore leaves it open, as customEndBeforeStartIsRefused shows.
void pick(DateIntervalEditor* editor, const QDate& from, const QDate& to) {
    editor->MonthCalendar1->setSelectedDate(from);
    editor->MonthCalendar2->setSelectedDate(to);
    editor->BitBtn1->click();
}

}  // namespace

// The date-interval selector: every kind computed from a pinned current moment, the handlers, the
// label, the custom-dates editor and the frame's list.
class TestDateIntervalSelector : public QObject {
    Q_OBJECT

private:
    // The clock source reads this member at each call, so it has to live as long as the source is
    // installed.
    QDateTime m_now;

    // May be called again within a test to move time on; the selector sees the new moment at its
    // next computation.
    void pinClock(const QDateTime& now) {
        m_now = now;
        Clock::SetSource([this] { return m_now; });
    }

private slots:
    // Qt Test calls this after each test function and each data row, so a pinned moment and the
    // captured this pointer do not carry over into the next one.
    void cleanup() { Clock::SetSource({}); }

    // The expected times of day follow a rule: month, quarter, semester and day-count kinds keep
    // the clock's time at both ends, while whole years and "none" use midnight. Year to date mixes
    // the two, from midnight on 1 January to the current moment.
    void intervals_data() {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<DateIntervalKind>("kind");
        QTest::addColumn<QDateTime>("begin");
        QTest::addColumn<QDateTime>("end");

        const QDateTime may15 = at(2025, 5, 15, 10, 30, 15);
        // Takes month, day, then year, and keeps the 10:30:15 of may15, so may(4, 30) is 30 April
        // 2025 at 10:30:15.
        auto may = [](int mo, int d, int y = 2025) { return at(y, mo, d, 10, 30, 15); };
        // "None" is not an empty range: it gets very wide fixed bounds that do not depend on the
        // clock.
        QTest::newRow("none") << may15 << diNone << at(1800, 1, 1) << at(2800, 12, 31);
        QTest::newRow("monthly") << may15 << diMonthly << may(5, 1) << may(5, 31);
        QTest::newRow("quarterly") << may15 << diQuarterly << may(4, 1) << may(6, 30);
        QTest::newRow("semester") << may15 << diSemester << may(1, 1) << may(6, 30);
        QTest::newRow("annually") << may15 << Annually << at(2025, 1, 1) << at(2025, 12, 31);
        QTest::newRow("month to date") << may15 << diMonthlyToDate << may(5, 1) << may15;
        QTest::newRow("quarter to date") << may15 << diQuarterlyToDate << may(4, 1) << may15;
        QTest::newRow("semester to date") << may15 << diSemesterToDate << may(1, 1) << may15;
        QTest::newRow("year to date") << may15 << AnnuallyToDate << at(2025, 1, 1) << may15;
        QTest::newRow("last month") << may15 << diLastMonth << may(4, 1) << may(4, 30);
        QTest::newRow("last quarter") << may15 << diLastQuarter << may(1, 1) << may(3, 31);
        QTest::newRow("last semester")
            << may15 << diLastSemester << may(7, 1, 2024) << may(12, 31, 2024);
        QTest::newRow("last year") << may15 << diLastYear << at(2024, 1, 1) << at(2024, 12, 31);
        // Counts days, not a month: 15 May less 30 days is 15 April, because April has 30 days.
        QTest::newRow("last 30 days") << may15 << diLastThirtyDays << may(4, 15) << may15;
        QTest::newRow("last 12 months") << may15 << diLastTwelveMonths << may(5, 15, 2024) << may15;

        // Month arithmetic clamps to the month's real length, leap years included.
        QTest::newRow("last month from 31 March 2025")
            << at(2025, 3, 31, 8) << diLastMonth << at(2025, 2, 1, 8) << at(2025, 2, 28, 8);
        QTest::newRow("last month from 31 March 2024")
            << at(2024, 3, 31, 8) << diLastMonth << at(2024, 2, 1, 8) << at(2024, 2, 29, 8);
        // Going back from January must also lower the year: January 2025 gives December 2024.
        QTest::newRow("last month from January")
            << at(2025, 1, 31, 8) << diLastMonth << at(2024, 12, 1, 8) << at(2024, 12, 31, 8);
        // February is in the first quarter, so the previous one is October to December of the year
        // before.
        QTest::newRow("last quarter in February")
            << at(2025, 2, 10, 9) << diLastQuarter << at(2024, 10, 1, 9) << at(2024, 12, 31, 9);
        QTest::newRow("quarter in February")
            << at(2025, 2, 10, 9) << diQuarterly << at(2025, 1, 1, 9) << at(2025, 3, 31, 9);
        QTest::newRow("last quarter in December")
            << at(2025, 12, 31, 9) << diLastQuarter << at(2025, 7, 1, 9) << at(2025, 9, 30, 9);
        // Day 31 does not exist in April, the quarter's first month. The begin date must still be
        // 1 April and not slip into May.
        QTest::newRow("quarter on 31 May (April has 30 days)")
            << at(2025, 5, 31, 9) << diQuarterly << at(2025, 4, 1, 9) << at(2025, 6, 30, 9);
        QTest::newRow("last quarter on 31 July (April has 30 days)")
            << at(2025, 7, 31, 9) << diLastQuarter << at(2025, 4, 1, 9) << at(2025, 6, 30, 9);
        // March is in the first semester, so the last one is July to December 2024; the August
        // rows below stay within 2025.
        QTest::newRow("last semester on 20 March")
            << at(2025, 3, 20, 7) << diLastSemester << at(2024, 7, 1, 7) << at(2024, 12, 31, 7);
        QTest::newRow("last semester on 20 August")
            << at(2025, 8, 20, 7) << diLastSemester << at(2025, 1, 1, 7) << at(2025, 6, 30, 7);
        QTest::newRow("last semester on 31 August")
            << at(2025, 8, 31, 7) << diLastSemester << at(2025, 1, 1, 7) << at(2025, 6, 30, 7);
        QTest::newRow("semester in June")
            << at(2025, 6, 30, 7) << diSemester << at(2025, 1, 1, 7) << at(2025, 6, 30, 7);
        QTest::newRow("semester in July")
            << at(2025, 7, 1, 7) << diSemester << at(2025, 7, 1, 7) << at(2025, 12, 31, 7);
        QTest::newRow("monthly in a leap February")
            << at(2024, 2, 15, 7) << diMonthly << at(2024, 2, 1, 7) << at(2024, 2, 29, 7);
        // 29 February 2023 does not exist, so twelve months back from 29 February 2024 lands on 28
        // February 2023, with the time kept.
        QTest::newRow("last 12 months from 29 February")
            << at(2024, 2, 29, 13, 5) << diLastTwelveMonths << at(2023, 2, 28, 13, 5)
            << at(2024, 2, 29, 13, 5);
        // 29 days back from 29 February is 31 January, so 30 days back is 30 January.
        QTest::newRow("last 30 days from 29 February")
            << at(2024, 2, 29, 13, 5) << diLastThirtyDays << at(2024, 1, 30, 13, 5)
            << at(2024, 2, 29, 13, 5);
        // One second past midnight gives the shortest useful range: both ends fall on the same
        // date but differ by that second.
        QTest::newRow("year to date on 1 January") << at(2026, 1, 1, 0, 0, 1) << AnnuallyToDate
                                                   << at(2026, 1, 1) << at(2026, 1, 1, 0, 0, 1);
    }

    void intervals() {
        QFETCH(QDateTime, now);
        QFETCH(DateIntervalKind, kind);
        QFETCH(QDateTime, begin);
        QFETCH(QDateTime, end);
        // The clock is pinned before the selector is built, because construction already computes
        // dates from it.
        pinClock(now);
        QLabel label;
        DateIntervalSelector diff;
        diff.SetDisplayInterval(&label);
        diff.SetInterval(kind);
        QCOMPARE(diff.Interval(), kind);
        QCOMPARE(diff.BeginDate(), begin);
        QCOMPARE(diff.EndDate(), end);
        QCOMPARE(diff.Date(), now);
        // "None" has bounds but shows no text, so its label must be empty and not read 01/01/1800
        // a 31/12/2800.
        const QString expected = kind == diNone ? QString() : dmy(begin) + " a " + dmy(end);
        QCOMPARE(label.text(), expected);
    }

    void everyComputationStartsFromTheCurrentMoment() {
        pinClock(at(2025, 5, 15, 10));
        DateIntervalSelector diff;
        diff.SetInterval(diLastMonth);
        QDateTime seen;
        // Attached after the first SetInterval, so seen can only come from the SetDate call below.
        diff.OnChangeCurrDate = [&](QObject* sender, QDateTime& date) {
            // A failing QCOMPARE inside a lambda by default returns from the lambda only; the test
            // is marked as failed but its body goes on.
            QCOMPARE(sender, &diff);
            seen = date;
        };
        // The handler is given the assigned 1999 date, yet the computation then takes the clock's
        // moment again, so last month is April 2025 and not June 1999.
        diff.SetDate(at(1999, 7, 4));
        QCOMPARE(seen, at(1999, 7, 4));
        QCOMPARE(diff.Date(), at(2025, 5, 15, 10));
        QCOMPARE(diff.BeginDate(), at(2025, 4, 1, 10));
        QCOMPARE(diff.EndDate(), at(2025, 4, 30, 10));

        // The clock moves on: re-assigning the kind follows it.
        pinClock(at(2025, 8, 2, 10));
        diff.SetInterval(diLastMonth);
        QCOMPARE(diff.BeginDate(), at(2025, 7, 1, 10));
    }

    // No setter is called here: the constructor alone must leave the default kind with its dates
    // already filled in.
    void constructionComputesOnce() {
        pinClock(at(2025, 5, 15, 10));
        DateIntervalSelector diff;
        QCOMPARE(diff.Interval(), diNone);
        QCOMPARE(diff.DateInput(), diAuto);
        QCOMPARE(diff.Date(), at(2025, 5, 15, 10));
        QCOMPARE(diff.BeginDate(), at(1800, 1, 1));
        QCOMPARE(diff.EndDate(), at(2800, 12, 31));
    }

    void handlersRunInOrder() {
        pinClock(at(2025, 5, 15, 10));
        QLabel label;
        DateIntervalSelector diff;
        diff.SetDisplayInterval(&label);
        // Fills the label before the handlers are attached, so the empty label they record later
        // proves that it was cleared.
        diff.SetInterval(diMonthly);
        QStringList calls;
        // The kind comes by reference, and what the handler writes there is what gets computed:
        // monthly (1) goes in, last year (12) comes out, and OnChange already sees 12.
        diff.OnChangeInterval = [&](QObject*, DateIntervalKind& kind) {
            calls << QStringLiteral("interval %1 label '%2'").arg(kind).arg(label.text());
            if (kind == diMonthly) {
                kind = diLastYear;  // the handler may change the kind
            }
        };
        diff.OnChange = [&](QObject* sender) {
            QCOMPARE(sender, &diff);
            calls << QStringLiteral("change %1 label '%2'").arg(diff.Interval()).arg(label.text());
        };
        // Assigning the kind already in force is not skipped; both handlers run again.
        diff.SetInterval(diMonthly);
        // The label is cleared first and filled only after OnChange.
        QCOMPARE(calls, QStringList({"interval 1 label ''", "change 12 label ''"}));
        QCOMPARE(diff.Interval(), diLastYear);
        QCOMPARE(label.text(), QString("01/01/2024 a 31/12/2024"));

        calls.clear();
        // While loading, OnChangeInterval still runs but OnChange is held back, so only one call
        // is recorded for last month (9).
        diff.SetLoading(true);
        diff.SetInterval(diLastMonth);
        QCOMPARE(calls, QStringList({"interval 9 label ''"}));
        diff.SetLoading(false);
    }

    void destroyedLabelIsDropped() {
        pinClock(at(2025, 5, 15, 10));
        DateIntervalSelector diff;
        auto label = std::make_unique<QLabel>();
        diff.SetInterval(diLastMonth);
        diff.SetDisplayInterval(label.get());
        QCOMPARE(label->text(), QString("01/04/2025 a 30/04/2025"));  // shown at once
        // The selector does not own the label. Once it is gone DisplayInterval() must be null, and
        // the calls below must compute dates without touching it.
        label.reset();
        QVERIFY(diff.DisplayInterval() == nullptr);
        diff.SetInterval(diLastYear);
        diff.ShowInterval("x");
        QCOMPARE(diff.BeginDate(), at(2024, 1, 1));

        // A label destroyed while the component lives on in its owner.
        auto owner = std::make_unique<QWidget>();
        auto* label2 = new QLabel(owner.get());
        diff.SetDisplayInterval(label2);
        QCOMPARE(label2->text(), QString("01/01/2024 a 31/12/2024"));
        // Here the label dies through its parent widget and not by a direct delete; the selector
        // must notice that as well.
        owner.reset();
        diff.SetInterval(diMonthly);
        QVERIFY(diff.DisplayInterval() == nullptr);
    }

    void dateText_data() {
        QTest::addColumn<QString>("format");
        // 0 picks the reference date, 1 the begin date and 2 the end date.
        QTest::addColumn<int>("which");
        QTest::addColumn<bool>("quoted");
        QTest::addColumn<QString>("expected");
        // In these formats nn stands for minutes and mm for the month, so 10:30 comes out as
        // hh:nn.
        QTest::newRow("reference") << "dd/mm/yyyy hh:nn" << 0 << false << "15/05/2025 10:30";
        QTest::newRow("begin") << "dd/mm/yyyy" << 1 << false << "01/04/2025";
        QTest::newRow("end quoted") << "yyyy-mm-dd" << 2 << true << "'2025-04-30'";
        // The double quotes in the format enclose a literal apostrophe, so 1 April gives 01'04.
        // Quoting then doubles the inner apostrophe and wraps the result: '01''04'.
        QTest::newRow("inner quote doubled") << "dd\"'\"mm" << 1 << true << "'01''04'";
    }

    void dateText() {
        QFETCH(QString, format);
        QFETCH(int, which);
        QFETCH(bool, quoted);
        QFETCH(QString, expected);
        pinClock(at(2025, 5, 15, 10, 30));
        DateIntervalSelector diff;
        diff.SetInterval(diLastMonth);
        QCOMPARE(diff.DateText(format, which, quoted), expected);
    }

    void intervalCaptions() {
        // The position in this list is the kind's numeric value. The wording differs from the
        // frame's list further down, so one cannot stand in for the other.
        const QStringList expected = {
            "Todas as Datas", "Mensalmente",     "Trimestralmente",    "Semestralmente",
            "Anualmente",     "Mês até hoje",    "Trimestre até hoje", "Semestre até hoje",
            "Ano até hoje",   "Último mês",      "Último trimestre",   "Último semestre",
            "Último ano",     "Últimos 30 dias", "Últimos 12 mêses",   "Datas Selecionadas"};
        DateIntervalSelector diff;
        for (int kind = 0; kind < expected.size(); ++kind) {
            // A fresh marker on each pass, so a kind that leaves the caption unwritten fails
            // instead of passing on the previous text.
            QString caption = "?";
            diff.IntervalCaption(static_cast<DateIntervalKind>(kind), caption);
            QCOMPARE(caption, expected.at(kind));
        }
        QString caption = "unchanged";
        // 15 is the last kind, so 16 is out of range and must leave the caller's string as it was.
        diff.IntervalCaption(static_cast<DateIntervalKind>(16), caption);
        QCOMPARE(caption, QString("unchanged"));
    }

    void customDatesOkThenReopenAndCancel() {
        pinClock(at(2025, 5, 15, 10));
        QLabel label;
        DateIntervalSelector diff;
        diff.SetDisplayInterval(&label);
        diff.SetInterval(diLastYear);

        EditorDriver driver;
        QDate openedFrom, openedTo;
        driver.answer = [&](DateIntervalEditor* editor) {
            openedFrom = editor->MonthCalendar1->selectedDate();
            openedTo = editor->MonthCalendar2->selectedDate();
            QCOMPARE(editor->windowTitle(), QString("Datas Personalizadas"));
            pick(editor, QDate(2023, 3, 10), QDate(2023, 9, 20));
        };
        // Returns only after the driver has answered the editor, so the checks below can follow
        // directly.
        diff.SetInterval(diCustomDates);
        QCOMPARE(driver.shown, 1);
        // Coming from another kind, the editor opens on the current moment.
        QCOMPARE(openedFrom, QDate(2025, 5, 15));
        QCOMPARE(openedTo, QDate(2025, 5, 15));
        QCOMPARE(diff.Interval(), diCustomDates);
        // Chosen dates start at midnight at both ends; the pinned 10:00 does not carry over.
        QCOMPARE(diff.BeginDate(), at(2023, 3, 10));
        QCOMPARE(diff.EndDate(), at(2023, 9, 20));
        QCOMPARE(label.text(), QString("10/03/2023 a 20/09/2023"));

        // Again while custom: the editor shows the chosen dates and Cancel keeps them.
        driver.reset();
        driver.answer = [&](DateIntervalEditor* editor) {
            openedFrom = editor->MonthCalendar1->selectedDate();
            openedTo = editor->MonthCalendar2->selectedDate();
            // Changes the selection before cancelling, so the checks below prove that an edit is
            // dropped and not merely that nothing was touched.
            editor->MonthCalendar1->setSelectedDate(QDate(2000, 1, 1));
            editor->BitBtn2->click();
        };
        diff.SetInterval(diCustomDates);
        QCOMPARE(driver.shown, 2);
        QCOMPARE(openedFrom, QDate(2023, 3, 10));
        QCOMPARE(openedTo, QDate(2023, 9, 20));
        QCOMPARE(diff.Interval(), diCustomDates);
        QCOMPARE(diff.BeginDate(), at(2023, 3, 10));
        QCOMPARE(diff.EndDate(), at(2023, 9, 20));
        QCOMPARE(label.text(), QString("10/03/2023 a 20/09/2023"));
    }

    // Cancel goes back to the kind the list shows again, with that kind's dates.
    void customDatesCancelFromAnotherKind_data() {
        QTest::addColumn<DateIntervalKind>("previous");
        QTest::addColumn<QDateTime>("begin");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<QString>("label");
        // The clock is at 10:45 here, so going back must bring back the time of day as well as the
        // dates.
        QTest::newRow("from the last twelve months")
            << diLastTwelveMonths << at(2024, 5, 15, 10, 45) << at(2025, 5, 15, 10, 45)
            << "15/05/2024 a 15/05/2025";
        QTest::newRow("from last year")
            << diLastYear << at(2024, 1, 1) << at(2024, 12, 31) << "01/01/2024 a 31/12/2024";
        QTest::newRow("from all dates") << diNone << at(1800, 1, 1) << at(2800, 12, 31) << "";
    }

    void customDatesCancelFromAnotherKind() {
        QFETCH(DateIntervalKind, previous);
        QFETCH(QDateTime, begin);
        QFETCH(QDateTime, end);
        QFETCH(QString, label);
        pinClock(at(2025, 5, 15, 10, 45));
        QLabel display;
        DateIntervalSelector diff;
        diff.SetDisplayInterval(&display);
        diff.SetInterval(previous);
        int changes = 0;
        // Attached after the previous kind is set, so it counts only the cancelled choice. That
        // whole round trip must notify once, not once for each kind.
        diff.OnChange = [&](QObject*) { ++changes; };
        EditorDriver driver;
        driver.answer = [](DateIntervalEditor* editor) { editor->reject(); };
        diff.SetInterval(diCustomDates);
        QCOMPARE(driver.shown, 1);
        QCOMPARE(diff.Interval(), previous);
        QCOMPARE(diff.BeginDate(), begin);
        QCOMPARE(diff.EndDate(), end);
        QCOMPARE(changes, 1);
        QCOMPARE(display.text(), label);
    }

    // An end date before the start date is refused with a message; the editor stays open.
    void customEndBeforeStartIsRefused() {
        pinClock(at(2025, 5, 15, 10));
        QnTest::BoxRecorder boxes;
        DateIntervalSelector diff;
        EditorDriver driver;
        bool openAfterRefusal = false;
        driver.answer = [&](DateIntervalEditor* editor) {
            // The end, 2 January, is before the start, 30 June. The click is handled before pick
            // returns, so visibility can be read on the next line.
            pick(editor, QDate(2025, 6, 30), QDate(2025, 1, 2));
            openAfterRefusal = editor->isVisible();
            // The same two dates in the right order are accepted, which closes the editor and lets
            // SetInterval return.
            pick(editor, QDate(2025, 1, 2), QDate(2025, 6, 30));
        };
        diff.SetInterval(diCustomDates);
        QVERIFY(openAfterRefusal);
        QCOMPARE(boxes.texts(),
                 QStringList({"A data final não pode ser anterior à data inicial."}));
        QCOMPARE(boxes.boxes.first().icon, BoxIcon::Warning);
        QCOMPARE(diff.Interval(), diCustomDates);
        QCOMPARE(diff.BeginDate(), at(2025, 1, 2));
        QCOMPARE(diff.EndDate(), at(2025, 6, 30));
    }

    void editorKeepsItsDatesOnCancel() {
        DateIntervalEditor editor;
        // The calendars show only a day, but the editor must also keep the time: after Cancel,
        // 04:05 and 05:06 come back unchanged.
        editor.SetInitialDate(at(2025, 2, 3, 4, 5));
        editor.SetFinalDate(at(2025, 3, 4, 5, 6));
        QCOMPARE(editor.MonthCalendar1->selectedDate(), QDate(2025, 2, 3));
        QCOMPARE(editor.MonthCalendar2->selectedDate(), QDate(2025, 3, 4));
        editor.MonthCalendar1->setSelectedDate(QDate(2020, 1, 1));
        // Queued before exec() and run once its event loop starts; code placed after exec() would
        // wait for a dialog that nobody closes.
        QTimer::singleShot(0, &editor, [&] { editor.BitBtn2->click(); });
        QCOMPARE(editor.exec(), int(QDialog::Rejected));
        QCOMPARE(editor.InitialDate(), at(2025, 2, 3, 4, 5));
        QCOMPARE(editor.FinalDate(), at(2025, 3, 4, 5, 6));
        QCOMPARE(editor.Label1->text(), QString("Data Inicial"));
        QCOMPARE(editor.Label2->text(), QString("Data Final"));
        QCOMPARE(editor.BitBtn2->text(), QString("Cancelar"));
        // QFont::family() returns the requested name, so this holds even where Tahoma is not
        // installed.
        QCOMPARE(editor.font().family(), QString("Tahoma"));
        // pixelSize() is -1 for a font sized in points, so this also checks that the size was set
        // in pixels.
        QCOMPARE(editor.font().pixelSize(), 11);
    }

    void frameListsTheSixteenKinds() {
        pinClock(at(2025, 5, 15, 10));
        IntervalKindFrame frame;
        // The order is binding: a row's index is used as the kind's value, so moving an entry
        // would select another interval. Texts are compared exactly, including the space that ends
        // "Anualmente ".
        const QStringList expected = {"Todas as Datas",
                                      "Mensalmente",
                                      "Trimestralmente",
                                      "Semestralmente",
                                      "Anualmente ",
                                      "Mensalmente até hoje",
                                      "Trimestralmente até hoje",
                                      "Semestralmente até hoje",
                                      "Anualmente até hoje",
                                      "Último mês",
                                      "Último trimestre",
                                      "Último semestre",
                                      "Último ano",
                                      "Últimos 30 dias",
                                      "Últimos 12 meses",
                                      "Datas selecionadas..."};
        QStringList texts;
        for (int i = 0; i < frame.ComboBox1->count(); ++i) {
            texts << frame.ComboBox1->itemText(i);
        }
        QCOMPARE(texts, expected);
        QCOMPARE(frame.ComboBox1->currentIndex(), 0);
        // Equal to the number of entries, so the open list can show them all without scrolling.
        QCOMPARE(frame.ComboBox1->maxVisibleItems(), 16);
        QVERIFY(!frame.ComboBox1->isEditable());
        QCOMPARE(frame.CCalendarDiff1->Interval(), diNone);
        QCOMPARE(frame.CCalendarDiff1->DateInput(), diAuto);
    }

    void frameChoiceSetsTheKind() {
        pinClock(at(2025, 5, 15, 10));
        IntervalKindFrame frame;
        QLabel label;
        frame.CCalendarDiff1->SetDisplayInterval(&label);
        frame.ComboBox1->setCurrentIndex(diLastQuarter);
        // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the test
        // sends it by hand after moving the row.
        emit frame.ComboBox1->activated(diLastQuarter);
        QCOMPARE(frame.CCalendarDiff1->Interval(), diLastQuarter);
        QCOMPARE(label.text(), QString("01/01/2025 a 31/03/2025"));

        // A cancelled custom choice puts the list back on the kind in force.
        EditorDriver driver;
        driver.answer = [](DateIntervalEditor* editor) { editor->BitBtn2->click(); };
        // Puts the list on the custom row first, as a user would, so the later index check shows
        // that the frame moved it back.
        frame.ComboBox1->setCurrentIndex(diCustomDates);
        emit frame.ComboBox1->activated(diCustomDates);
        QCOMPARE(driver.shown, 1);
        QCOMPARE(frame.CCalendarDiff1->Interval(), diLastQuarter);
        QCOMPARE(frame.ComboBox1->currentIndex(), int(diLastQuarter));
        QCOMPARE(label.text(), QString("01/01/2025 a 31/03/2025"));
    }
};

// Creates the QApplication that the widgets need. The class is declared in a .cpp file, so its
// generated moc code has to be included after it.
QTEST_MAIN(TestDateIntervalSelector)
#include "tst_dateintervalselector.moc"
