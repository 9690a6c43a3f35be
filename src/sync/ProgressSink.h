#pragma once

#include <functional>

class QProgressBar;

// Where a long operation reports its progress: a window's progress bar, or nothing. Empty
// functions mean no progress bar is attached.
struct ProgressSink {
    // Sets the maximum and puts the position back to 0.
    std::function<void(int maximum)> SetMaximum;
    // Advances the position by one.
    std::function<void()> Advance;

    explicit operator bool() const { return SetMaximum && Advance; }

    // A sink that drives the given bar; the bar stays the caller's.
    static ProgressSink ForBar(QProgressBar* bar);
};
