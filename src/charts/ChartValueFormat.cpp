/*
 * Writes numbers as label text with only the decimals they need. The constructor splits the format
 * at its first point; decimalsOf then measures a value, and withDecimals rebuilds a format with
 * that many zeros.
 */
#include "charts/ChartValueFormat.h"

#include "platform/DisplayFormat.h"

#include <algorithm>

ChartValueFormat::ChartValueFormat(const QString& format) {
    const qsizetype point = format.indexOf(QLatin1Char('.'));
    m_integerPart = point < 0 ? format : format.left(point);
    if (point >= 0) {
        const QString decimals = format.mid(point + 1);
        m_maxDecimals = static_cast<int>(std::count_if(
            decimals.cbegin(), decimals.cend(), [](QChar c) { return c == '0' || c == '#'; }));
    }
}

// With three decimals at most, 2.5 goes from "2.500" to "2.5" and gives 1; 160 ends as "160." and
// gives 0.
int ChartValueFormat::decimalsOf(double value) const {
    QString digits = QString::number(value, 'f', m_maxDecimals);
    // Without a point the loop would strip zeros of the integer itself.
    if (!digits.contains(QLatin1Char('.'))) {
        return 0;
    }
    while (digits.endsWith(QLatin1Char('0'))) {
        digits.chop(1);
    }
    return static_cast<int>(digits.size() - digits.indexOf(QLatin1Char('.')) - 1);
}

QString ChartValueFormat::withDecimals(double value, int decimals) const {
    const QString format =
        decimals > 0 ? m_integerPart + QLatin1Char('.') + QString(decimals, QLatin1Char('0'))
                     : m_integerPart;
    return DisplayFormat::FormatFloat(format, value);
}

QString ChartValueFormat::Text(double value) const {
    return withDecimals(value, decimalsOf(value));
}

// Two passes: 160 and 2.5 need 0 and 1 decimals, so both get 1.
QStringList ChartValueFormat::Texts(const QList<double>& values) const {
    int decimals = 0;
    for (double value : values) {
        decimals = std::max(decimals, decimalsOf(value));
    }
    QStringList texts;
    for (double value : values) {
        texts << withDecimals(value, decimals);
    }
    return texts;
}
