#pragma once

#include <QObject>

// Tells whether the Esc key being handled was pressed while a pop-up (drop-down list, calendar,
// menu) was open. On a real display the pop-up may close on the key before a window's Esc
// short-cut sees it; that short-cut must then leave its window open.
class PopupEscape : public QObject {
    Q_OBJECT

public:
    // Starts watching the application's key events; safe to call more than once.
    static void Install();
    // True from the press of an Esc that found a pop-up open until its release.
    static bool EscapeBelongsToPopup();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
    bool m_popupEscape = false;
};
