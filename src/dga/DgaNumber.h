#pragma once

#include <QString>

// Numbers in the reasons, written the Brazilian way ("0,5", "1200") with at most two decimals.
class DgaNumber {
public:
    static QString Text(double value) {
        QString text = QString::number(value, 'f', 2);
        while (text.endsWith(QLatin1Char('0'))) {
            text.chop(1);
        }
        if (text.endsWith(QLatin1Char('.'))) {
            text.chop(1);
        }
        return text.replace(QLatin1Char('.'), QLatin1Char(','));
    }
};
