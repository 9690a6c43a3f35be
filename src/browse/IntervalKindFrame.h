#pragma once

#include <QFrame>

class QComboBox;
class DateIntervalSelector;

// The drop-down list of the sixteen interval kinds in front of a date-interval selector.
class IntervalKindFrame : public QFrame {
    Q_OBJECT

public:
    explicit IntervalKindFrame(QWidget* parent = nullptr);

    // The list texts, in interval order (a position is a kind).
    static QStringList IntervalTexts();

    QComboBox* ComboBox1;
    DateIntervalSelector* CCalendarDiff1;

    void ComboBox1Change();
};
