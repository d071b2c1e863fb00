#pragma once

#include <QString>
#include <optional>

namespace vantrel::os {

// A queue of the print system (CUPS) as the scheduler tells it at the moment of asking.
struct QueueState {
    bool known = false;      // the scheduler answered for the queue
    bool accepting = false;  // it takes new jobs
    bool stopped = false;    // it keeps its jobs until it is started again
};

// The queue's state; a printer name may carry an instance ("queue/instance").
QueueState queueState(const QString& printerName);

// The newest of this user's jobs on the queue ("" for any queue), in any state, finished ones
// included (0 for none). Job numbers only grow across queues, so a job handed over after this call
// has a larger one. Nothing when the scheduler does not answer.
std::optional<int> newestJobId(const QString& printerName = QString());

}  // namespace vantrel::os
