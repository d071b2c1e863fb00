/*
 * Serves local time from an installed clock, else a system clock; Now and Today both read through
 * currentClock.
 */
#include "platform/os/Clock.h"

#include <utility>

namespace vantrel::os {

namespace {

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

Clock* g_clock = nullptr;

}  // namespace

const Clock& currentClock() {
    static const SystemClock system;
    return g_clock ? *g_clock : static_cast<const Clock&>(system);
}

// Hands back the previous clock so a caller can put it back later.
Clock* installClock(Clock* clock) { return std::exchange(g_clock, clock); }

QDateTime Now() { return currentClock().now(); }

QDate Today() { return Now().date(); }

}  // namespace vantrel::os
