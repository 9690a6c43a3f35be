#pragma once

#include <QFont>
#include <QString>

// The fonts the windows were designed with ("Segoe UI", "Tahoma", "Arial"), with the nearest
// free fonts behind them where those are not installed.
class Fonts {
public:
    static QFont Design(const QString& family, int pixelSize, bool bold = false);
    // Sets only the family list of `font`, keeping its size and weight.
    static void SetFamily(QFont& font, const QString& family);
};
