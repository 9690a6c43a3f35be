/*
 * An event filter on the application notes an Esc press that finds a pop-up open, and the static
 * query reads that note; before Install() the query answers false.
 */
#include "platform/PopupEscape.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

namespace {
// Becomes null when the application deletes the filter, so Install() can serve a later application
// object.
QPointer<PopupEscape> g_instance;

bool isEscape(const QEvent* event) {
    return static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Escape;
}
}  // namespace

void PopupEscape::Install() {
    if (g_instance || qApp == nullptr) {
        return;
    }
    g_instance = new PopupEscape(qApp);
    qApp->installEventFilter(g_instance);
}

bool PopupEscape::EscapeBelongsToPopup() {
    return g_instance && g_instance->m_popupEscape;
}

bool PopupEscape::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
            // The flag is only set here, so a pop-up that closes before the KeyPress does not
            // clear it.
            if (isEscape(event) && QApplication::activePopupWidget() != nullptr) {
                m_popupEscape = true;
            }
            break;
        case QEvent::KeyRelease:
            if (isEscape(event)) {
                m_popupEscape = false;
            }
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}
