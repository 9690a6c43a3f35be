/*
 * Drives a progress bar through two functions that hold it by a guarded pointer, so calls made
 * after the bar was destroyed do nothing.
 */
#include "sync/ProgressSink.h"

#include <QPointer>
#include <QProgressBar>

ProgressSink ProgressSink::ForBar(QProgressBar* bar) {
    const QPointer<QProgressBar> guarded(bar);
    ProgressSink sink;
    sink.SetMaximum = [guarded](int maximum) {
        if (guarded) {
            guarded->setRange(0, maximum);
            guarded->setValue(0);
        }
    };
    sink.Advance = [guarded] {
        if (guarded) {
            guarded->setValue(guarded->value() + 1);
        }
    };
    return sink;
}
