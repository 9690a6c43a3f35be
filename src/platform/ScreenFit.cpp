/*
 * Works out window frames, decoration included, and applies them. CentredFrame and FrameInside are
 * pure geometry; Centre and KeepInside feed them the decoration and the screen's available area,
 * and applyFrame turns the result back into a client size and a position. WidenForTitle works
 * separately, through the window's layout.
 */
#include "platform/ScreenFit.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QSpacerItem>
#include <QWidget>

#include <algorithm>

namespace {
// Title bar and borders of a usual window manager, for windows not yet mapped.
const QMargins kEstimatedDecoration(4, 30, 4, 4);
// The buttons of a title bar, and the widest title a window is widened for.
constexpr int kTitleBarButtons = 110;
constexpr int kWidestTitle = 640;
}  // namespace

QRect ScreenFit::CentredFrame(const QSize& client, const QMargins& decoration,
                              const QRect& available) {
    // A 1000x700 client with margins 4, 30, 4, 4 needs 1008x734; an 800x600 area cuts that to
    // 800x600.
    QRect frame(QPoint(0, 0), client.grownBy(decoration).boundedTo(available.size()));
    frame.moveCenter(available.center());
    return frame;
}

QRect ScreenFit::FrameInside(const QRect& frame, const QRect& available) {
    // Shrinking comes first: std::clamp needs its lower bound not above its upper one, which holds
    // once the frame fits.
    QRect inside(frame.topLeft(), frame.size().boundedTo(available.size()));
    // QRect::right() is the last pixel inside, hence the + 1: in 0..1919 a frame 500 wide can
    // start at 1420 at most.
    inside.moveLeft(
        std::clamp(inside.left(), available.left(), available.right() - inside.width() + 1));
    inside.moveTop(
        std::clamp(inside.top(), available.top(), available.bottom() - inside.height() + 1));
    return inside;
}

void ScreenFit::Centre(QWidget* window) {
    const QMargins margins = decoration(window);
    applyFrame(window, CentredFrame(window->size(), margins, availableArea(window)), margins);
}

void ScreenFit::KeepInside(QWidget* window) {
    const QMargins margins = decoration(window);
    const QRect frame(window->pos(), window->size().grownBy(margins));
    const QRect inside = FrameInside(frame, availableArea(window));
    if (inside != frame) {
        applyFrame(window, inside, margins);
    }
}

QMargins ScreenFit::decoration(const QWidget* window) {
    // Before the window manager has added its frame, both rectangles are equal and would give zero
    // margins, so the estimate is used.
    if (window->isVisible() && window->frameGeometry() != window->geometry()) {
        const QRect outer = window->frameGeometry();
        const QRect inner = window->geometry();
        return {inner.left() - outer.left(), inner.top() - outer.top(),
                outer.right() - inner.right(), outer.bottom() - inner.bottom()};
    }
    return kEstimatedDecoration;
}

QRect ScreenFit::availableArea(const QWidget* window) {
    const QScreen* screen =
        window->screen() != nullptr ? window->screen() : QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

void ScreenFit::applyFrame(QWidget* window, const QRect& frame, const QMargins& decoration) {
    // Without a screen the area is empty and so is the frame; the window then stays as it is.
    if (!frame.isValid()) {
        return;
    }
    const QSize client = frame.size().shrunkBy(decoration);
    // Resizes only to shrink; a window that already fits keeps its size.
    if (client.width() < window->width() || client.height() < window->height()) {
        window->resize(client.expandedTo(window->minimumSizeHint().boundedTo(client)));
    }
    // The position of a window is that of its frame.
    window->move(frame.topLeft());
}

int ScreenFit::TitleBarWidth(const QWidget& window) {
    QString shown = window.windowTitle();
    const QString application = QGuiApplication::applicationDisplayName();
    if (!application.isEmpty() && shown != application) {
        shown += QStringLiteral(" — ") + application;
    }
    QFont bold = window.font();
    bold.setBold(true);
    return std::min(QFontMetrics(bold).horizontalAdvance(shown) + kTitleBarButtons, kWidestTitle);
}

void ScreenFit::WidenForTitle(QWidget& window) {
    QLayout* top = window.layout();
    const int needed = TitleBarWidth(window);
    if (top == nullptr || top->sizeHint().width() >= needed) {
        return;
    }
    auto* grid = qobject_cast<QGridLayout*>(top);
    // A spacer without height whose width hint raises the layout's own. The layout takes ownership
    // of it.
    auto* room = new QSpacerItem(needed, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    if (grid != nullptr) {
        // Uses a new row below the last and spans all columns, so existing cells stay where they
        // are.
        grid->addItem(room, grid->rowCount(), 0, 1, grid->columnCount());
    } else {
        top->addItem(room);
    }
}
