#pragma once

#include <QProcess>
#include <QTest>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>

namespace vantrel::test {

// A print scheduler (cupsd) of the test's own: its configuration, spool and socket in a temporary
// folder, no network, and CUPS_SERVER pointing at it, so that Qt's print support and the cups
// tools talk to it alone. Its queues keep every job's document once the job is done, so a test
// reads the pages a queue took. The scheduler ends with the test process however that ends.
class PrintScheduler {
public:
    PrintScheduler();
    ~PrintScheduler();
    PrintScheduler(const PrintScheduler&) = delete;
    PrintScheduler& operator=(const PrintScheduler&) = delete;

    // "" once the scheduler answers; otherwise why it could not be started.
    const QString& startError() const { return error_; }

    // A cups tool run against this scheduler; "" when it succeeded, else its output.
    QString run(const QString& tool, const QStringList& arguments) const;
    // A queue that takes every job as it is (the document kept in the spool); "" or the error.
    QString addQueue(const QString& name) const;
    // The queues the print tests print on: "Working", the default; "Refusing", which rejects jobs;
    // "Stopped", which takes jobs and keeps them. "" or the error.
    QString addPrintTestQueues() const;
    // This user's jobs on the queue: "completed" or "not-completed".
    QVector<int> jobs(const QString& queue, const QString& which) const;
    // The document a job handed over, as the scheduler spooled it.
    QString spooledDocument(int job) const;

private:
    QString output(const QString& tool, const QStringList& arguments, bool* ok = nullptr) const;

    QTemporaryDir dir_;
    QProcess cupsd_;
    QString socket_;
    QString error_;
};

}  // namespace vantrel::test

// Ends the test function when the scheduler did not start: a failure in CI, which installs and can
// run it; elsewhere a skip that says why.
#define VANTREL_NEED_PRINT_SCHEDULER(scheduler)                                                                  \
    do {                                                                                                      \
        if (!(scheduler).startError().isEmpty()) {                                                            \
            if (qEnvironmentVariableIsSet("CI")) QFAIL(qPrintable((scheduler).startError()));                 \
            QSKIP(qPrintable(QStringLiteral("No print scheduler can be started here: %1").arg((scheduler).startError()))); \
        }                                                                                                     \
    } while (false)
