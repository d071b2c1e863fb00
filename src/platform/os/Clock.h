#pragma once

#include <QDate>
#include <QDateTime>

#include "platform/core/ScopedInstall.h"

namespace vantrel::os {

// Today's date and the time of day, in local time. Code that stamps or names things by the date
// reads it here, so that tests can set it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

// The installed clock, else the system's.
const Clock& currentClock();
// Installs a clock (not owned); nullptr restores the system's. Returns the previous one.
Clock* installClock(Clock* clock);

QDateTime Now();
QDate Today();

// A clock that shows the time a test sets and moves only when told.
class FixedClock final : public Clock {
public:
    explicit FixedClock(const QDateTime& at) : at_(at) {}
    QDateTime now() const override { return at_; }
    void set(const QDateTime& at) { at_ = at; }
    void advance(qint64 seconds) { at_ = at_.addSecs(seconds); }

private:
    QDateTime at_;
};

// Installs a clock for the life of a scope.
using ScopedClock = ScopedInstall<Clock, &installClock>;

}  // namespace vantrel::os
