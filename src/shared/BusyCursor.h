#pragma once

#include <QApplication>
#include <QCursor>

namespace vantrel::shared {

// Shows the hourglass for the life of a handler and restores the pointer on every way out of it,
// a thrown error included. Nested guards restore in turn.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~BusyCursor() { restore(); }
    // The default pointer before the handler ends (a message box shown at the end, say).
    void restore() {
        if (active_) QApplication::restoreOverrideCursor();
        active_ = false;
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool active_ = true;
};

}  // namespace vantrel::shared
