#pragma once

#include <QDateTime>

#include <functional>

// The program's idea of "now". Interval computations read it here so that tests can pin the
// moment; an empty source restores the system clock.
class Clock {
public:
    using Source = std::function<QDateTime()>;

    static QDateTime Now();
    static QDate Today() { return Now().date(); }
    static void SetSource(Source source);
};
