#include "platform/os/PrintQueue.h"

#include <cups/cups.h>

#include <QByteArray>
#include <algorithm>

namespace vantrel::os {

namespace {

// The scheduler knows queues by name; an instance is only a set of options on the client's side.
QByteArray queueName(const QString& printerName) { return printerName.section(QLatin1Char('/'), 0, 0).toLocal8Bit(); }

}  // namespace

QueueState queueState(const QString& printerName) {
    QueueState state;
    const QByteArray name = queueName(printerName);
    if (name.isEmpty()) return state;
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
    if (!dest) return state;
    const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    const char* printerState = cupsGetOption("printer-state", dest->num_options, dest->options);
    state.known = true;
    // A printer found on the network may not say; only a queue that says no refuses.
    state.accepting = !accepting || qstrcmp(accepting, "false") != 0;
    state.stopped = printerState && QByteArray(printerState).toInt() == IPP_PSTATE_STOPPED;
    cupsFreeDests(1, dest);
    return state;
}

std::optional<int> newestJobId(const QString& printerName) {
    const QByteArray name = queueName(printerName);
    cups_job_t* jobs = nullptr;
    // Asked of every queue: a printer found on the network has its queue made when it first prints.
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 1, CUPS_WHICHJOBS_ALL);
    if (count < 0) return std::nullopt;
    int newest = 0;
    for (int i = 0; i < count; ++i) {
        if (name.isEmpty() || qstrcmp(jobs[i].dest, name.constData()) == 0) newest = std::max(newest, jobs[i].id);
    }
    cupsFreeJobs(count, jobs);
    return newest;
}

}  // namespace vantrel::os
