#pragma once

#include <QString>

class QWidget;

// The bevel and border settings of an edit control and the look they give: a flat bevel without
// border draws one thin line instead of the sunken 3D frame. Masked edits and data-aware memos
// carry these settings as properties, so the form framework can set them by name.
class FlatLook {
public:
    QString BevelKind = QStringLiteral("bkNone");
    QString BevelInner = QStringLiteral("bvRaised");
    QString BevelOuter = QStringLiteral("bvLowered");
    QString BorderStyle = QStringLiteral("bsSingle");

    bool IsFlat() const;
    // Gives `widget` (of Qt class `qtClass`, as named in style sheets) the look of the settings.
    void ApplyTo(QWidget* widget, const char* qtClass, const char* padding) const;
};
