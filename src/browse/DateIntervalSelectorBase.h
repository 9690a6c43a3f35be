#pragma once

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>

// Kinds of date interval, in the order of the selector's list (a list position is a kind).
enum DateIntervalKind : std::uint8_t {
    diNone,
    diMonthly,
    diQuarterly,
    diSemester,
    Annually,
    diMonthlyToDate,
    diQuarterlyToDate,
    diSemesterToDate,
    AnnuallyToDate,
    diLastMonth,
    diLastQuarter,
    diLastSemester,
    diLastYear,
    diLastThirtyDays,
    diLastTwelveMonths,
    diCustomDates
};

enum DateInputMode { diAuto, diManual };

// Base of the date-interval selector: keeps the display label without owning it (the label may
// be destroyed first) and gives each kind its own caption.
class DateIntervalSelectorBase : public QObject {
    Q_OBJECT

public:
    explicit DateIntervalSelectorBase(QObject* parent = nullptr);
    ~DateIntervalSelectorBase() override;

    // The component's caption of a kind; a value outside the enumeration leaves `caption` as it is.
    virtual void IntervalCaption(DateIntervalKind kind, QString& caption) const;

protected:
    // Null once the label is destroyed.
    QLabel* label() const { return m_label.data(); }
    void setLabel(QLabel* label) { m_label = label; }

private:
    QPointer<QLabel> m_label;
};
