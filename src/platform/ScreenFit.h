#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

// Keeps top-level windows whole on the screen: title bar, frame and every edge inside the
// available area, whatever the size of the screen.
class ScreenFit {
public:
    // The frame (decoration included) of a window whose client area has the given size, made no
    // larger than the available area and centred in it.
    static QRect CentredFrame(const QSize& client, const QMargins& decoration,
                              const QRect& available);
    // The frame moved, and shrunk when needed, so that it lies inside the available area.
    static QRect FrameInside(const QRect& frame, const QRect& available);

    // Centres the window on its screen, shrinking it when it is larger than the screen.
    static void Centre(QWidget* window);
    // Moves (and shrinks) the window so that it lies inside its screen; leaves it where it is
    // when it already does.
    static void KeepInside(QWidget* window);

    // The width a window needs for its whole title as the window manager draws it (bold, after
    // the application's name is appended, with the buttons of the title bar beside it).
    static int TitleBarWidth(const QWidget& window);
    // Makes a window that is narrower than its title wide enough for it; needs a layout.
    static void WidenForTitle(QWidget& window);

private:
    // The window manager's frame around the window; an estimate before the window is mapped.
    static QMargins decoration(const QWidget* window);
    static QRect availableArea(const QWidget* window);
    static void applyFrame(QWidget* window, const QRect& frame, const QMargins& decoration);
};
