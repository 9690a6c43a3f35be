#include "sync/TProgressSink.h"

#include <QPointer>
#include <QProgressBar>

TProgressSink TProgressSink::ForBar(QProgressBar* bar) {
    const QPointer<QProgressBar> guarded(bar);
    TProgressSink sink;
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
