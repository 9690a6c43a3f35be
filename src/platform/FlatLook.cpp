/*
 * Decides from the bevel kind and border style whether a control is flat, and styles it
 * accordingly.
 */
#include "platform/FlatLook.h"

#include <QWidget>

bool FlatLook::IsFlat() const {
    return BevelKind == QLatin1String("bkFlat") && BorderStyle == QLatin1String("bsNone");
}

void FlatLook::ApplyTo(QWidget* widget, const char* qtClass, const char* padding) const {
    // An empty style sheet takes away a flat look applied earlier.
    widget->setStyleSheet(
        IsFlat() ? QStringLiteral("%1 { border: 1px solid #a0a0a0; border-radius: 0px; %2 }")
                       .arg(QLatin1String(qtClass), QLatin1String(padding))
                 : QString());
}
