#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>

#include <functional>

// Milliseconds the action takes.
inline double BenchMillis(const std::function<void()>& action) {
    QElapsedTimer clock;
    clock.start();
    action();
    return clock.nsecsElapsed() / 1e6;
}

// A memory figure of this process from /proc/self/status in KiB ("VmHWM" the peak resident
// size, "VmRSS" the resident size now); 0 where the file is not there.
inline long BenchStatusKiB(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(prefix)) {
            return line.mid(prefix.size()).trimmed().split(' ').first().toLong();
        }
    }
    return 0;
}
