#include "platform/TClock.h"

namespace {
TClock::Source& source() {
    static TClock::Source current;
    return current;
}
}  // namespace

QDateTime TClock::Now() {
    const Source& current = source();
    return current ? current() : QDateTime::currentDateTime();
}

void TClock::SetSource(Source source_) {
    source() = std::move(source_);
}
