#pragma once

// Runs the real render program on one document as the window does (its page memory as descriptor 3,
// the request on its standard input) and watches it: its answers, the time from the request to the
// answer that settles the first page, and the most memory it had resident, taken from the kernel
// when it has ended. A process that goes past a ceiling of memory or time is killed, so that a file
// that would take the machine cannot.
#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QString>
#include <QUrl>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/preview/RenderProtocol.h"

extern char** environ;

namespace vantrel::test {

struct RenderRun {
    QList<QByteArray> lines;  // what it answered, "ready" first when it said so
    double ms = -1;           // from the request to the answer that settles the first page
    qint64 peakBytes = 0;     // its high-water mark of resident memory
    bool killed = false;      // past the ceiling of memory or time
    QList<QByteArray> limits;  // its limits as the kernel has them, once it is ready ("Max data size ...")
    QByteArray answer() const { return lines.isEmpty() ? QByteArray() : lines.last(); }
};

namespace detail {

inline qint64 residentBytes(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

inline QList<QByteArray> limitsOf(qint64 pid) {
    QFile file(QStringLiteral("/proc/%1/limits").arg(pid));
    QList<QByteArray> limits;
    if (!file.open(QIODevice::ReadOnly)) return limits;
    for (const QByteArray& line : file.readAll().split('\n')) limits << line.simplified();
    return limits;
}

// The next line of a descriptor, read a byte at a time (so nothing after it is taken); empty at its end.
inline QByteArray lineOf(int fd) {
    QByteArray line;
    char c = 0;
    while (::read(fd, &c, 1) == 1 && c != '\n') line += c;
    return line;
}

}  // namespace detail

// kind: "pdf" or "picture". The first page is asked for widthPx wide with the document, once the
// process says it is ready (as a process started ahead is asked). probe: peak_of_child, which runs
// the program and measures it. The process is killed once it has more than ceilingBytes resident or
// has taken ceilingMs in all.
inline RenderRun RunRenderProcess(const QString& probe, const QString& program, const QByteArray& kind, const QString& document,
                                  int widthPx, qint64 ceilingBytes, int ceilingMs = 30000) {
    namespace render = preview::render;
    RenderRun run;
    const int pages = ::memfd_create("VantrelTestPages", MFD_CLOEXEC);
    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    int report[2] = {-1, -1};
    if (pages < 0 || ::ftruncate(pages, render::kSlots * render::kSlotBytes) != 0 || ::pipe2(in, O_CLOEXEC) != 0 ||
        ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(report, O_CLOEXEC) != 0) {
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pages, 3);
    posix_spawn_file_actions_adddup2(&actions, report[1], 4);
    const QByteArray probePath = QFile::encodeName(probe);
    const QByteArray programPath = QFile::encodeName(program);
    char* argv[] = {const_cast<char*>(probePath.constData()), const_cast<char*>(programPath.constData()), nullptr};
    pid_t holder = 0;
    const int spawned = ::posix_spawn(&holder, probePath.constData(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    for (const int fd : {in[0], out[1], pages, report[1]}) ::close(fd);
    const QByteArray started = spawned == 0 ? detail::lineOf(report[0]) : QByteArray();
    const qint64 pid = started.startsWith("pid ") ? started.mid(4).toLongLong() : 0;
    if (pid <= 0) {
        for (const int fd : {in[1], out[0], report[0]}) ::close(fd);
        if (spawned == 0) ::waitpid(holder, nullptr, 0);
        return run;
    }

    QElapsedTimer all;
    all.start();
    QElapsedTimer asked;
    QByteArray pending;
    bool requested = false;
    bool open = true;
    const QByteArray request = kind + ' ' + QUrl::toPercentEncoding(document, "/") + "\npage 0 " +
                               QByteArray::number(widthPx) + " 0\n";
    const auto ask = [&] {
        requested = true;
        asked.start();
        if (::write(in[1], request.constData(), size_t(request.size())) != request.size()) open = false;
    };
    while (open) {
        pollfd wait{out[0], POLLIN, 0};
        if (::poll(&wait, 1, 5) > 0) {
            char buffer[4096];
            const ssize_t got = ::read(out[0], buffer, sizeof buffer);
            if (got <= 0) break;
            pending.append(buffer, got);
            qsizetype end = 0;
            while (open && (end = pending.indexOf('\n')) >= 0) {
                const QByteArray line = pending.left(end);
                pending.remove(0, end + 1);
                run.lines << line;
                if (line == "ready" && !requested) {
                    run.limits = detail::limitsOf(pid);
                    ask();
                }
                if (requested && (line.startsWith("error") || line.startsWith("image") || line.startsWith("missing"))) {
                    run.ms = asked.nsecsElapsed() / 1e6;
                    open = false;
                }
            }
        }
        // A process that has not said it is ready within a while is asked all the same.
        if (!requested && all.elapsed() > 5000) ask();
        if (open && (detail::residentBytes(pid) > ceilingBytes || all.elapsed() > ceilingMs)) {
            run.killed = true;
            ::kill(pid_t(pid), SIGKILL);
            break;
        }
    }
    // An end without an answer (the process died) is timed too.
    if (run.ms < 0 && requested && !run.killed) run.ms = asked.nsecsElapsed() / 1e6;
    // Its input closed, it ends.
    ::close(in[1]);
    const QByteArray peak = detail::lineOf(report[0]);
    if (peak.startsWith("peak ")) run.peakBytes = peak.mid(5).toLongLong() * 1024;
    for (const int fd : {out[0], report[0]}) ::close(fd);
    ::waitpid(holder, nullptr, 0);
    return run;
}

}  // namespace vantrel::test
