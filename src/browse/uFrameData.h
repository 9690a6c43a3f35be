#pragma once

#include <QFrame>

class QComboBox;
class TCCalendarDiff;

// The drop-down list of the sixteen interval kinds in front of a date-interval selector.
class TFrameData : public QFrame {
    Q_OBJECT

public:
    explicit TFrameData(QWidget* parent = nullptr);

    // The list texts, in interval order (a position is a kind).
    static QStringList IntervalTexts();

    QComboBox* ComboBox1;
    TCCalendarDiff* CCalendarDiff1;

    void ComboBox1Change();
};
