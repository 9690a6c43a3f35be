#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A chart's value format ("#,##0.##0") written with no more decimals than the values have:
// 160 reads "160" and 70000 "70.000", never "160,000"; 2.5 reads "2,5". The format gives the
// grouping and the most decimals; the labels of one axis share one number of decimals.
class ChartValueFormat {
public:
    explicit ChartValueFormat(const QString& format);

    int MaxDecimals() const { return m_maxDecimals; }
    // One value with its own decimals.
    QString Text(double value) const;
    // Several values (an axis) with the decimals the most precise of them needs.
    QStringList Texts(const QList<double>& values) const;

private:
    // Decimals of `value` written with at most MaxDecimals(), trailing zeros left out.
    int decimalsOf(double value) const;
    QString withDecimals(double value, int decimals) const;

    QString m_integerPart;
    int m_maxDecimals = 0;
};
