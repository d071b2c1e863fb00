#pragma once

// What the preview's tests watch: the window's event loop and the render processes.
#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QTimer>

#include "platform/preview/DocumentPreview.h"

namespace vantrel::test {

// The render processes a process has started and not yet reaped.
inline QList<qint64> RenderProcesses(qint64 parent = QCoreApplication::applicationPid()) {
    QList<qint64> found;
    QDirIterator entries(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        entries.next();
        bool numbered = false;
        const qint64 pid = entries.fileName().toLongLong(&numbered);
        if (!numbered) continue;
        QFile stat(entries.filePath() + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        // "pid (name) state ppid ...": the name may hold anything, so it is read up to the last ')'.
        const QByteArray line = stat.readAll();
        const qsizetype open = line.indexOf('(');
        const qsizetype close = line.lastIndexOf(')');
        if (open < 0 || close < open) continue;
        const QList<QByteArray> rest = line.mid(close + 2).split(' ');
        if (rest.size() > 1 && rest[1].toLongLong() == parent && line.mid(open + 1, close - open - 1).startsWith("VantrelPreview")) {
            found << pid;
        }
    }
    return found;
}

// The render processes that serve a document: all but the one started ahead of the next.
inline QList<qint64> DocumentProcesses() {
    QList<qint64> found = RenderProcesses();
    found.removeAll(preview::DocumentPreview::spareRenderProcess());
    // Emptied, it still holds its storage, and Qt compares it with an unallocated empty list by
    // memcmp with a null pointer (undefined, and reported by the sanitizer): an empty list is given.
    return found.isEmpty() ? QList<qint64>() : found;
}

// The most memory the process serving the document has had resident (its high-water mark), in
// bytes; 0 unless exactly one serves it.
inline qint64 DocumentProcessPeakMemory() {
    const QList<qint64> processes = DocumentProcesses();
    if (processes.size() != 1) return 0;
    QFile status(QStringLiteral("/proc/%1/status").arg(processes.first()));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

// The file descriptors this process has open.
inline int OpenDescriptors() {
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System).size());
}

// The state letter of a process from its /proc entry, empty when it is gone.
inline QByteArray ProcessState(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return QByteArray();
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2, 1);
}

// Gone, or ended and waiting only to be reaped.
inline bool ProcessEnded(qint64 pid) {
    const QByteArray state = ProcessState(pid);
    return state.isEmpty() || state == "Z";
}

// How much more memory of its own this process has had resident at most, from now on (its
// high-water mark is set back to what it has now). The pages it shares with its render processes
// are theirs, bounded by their slots: a spare warming its first page meanwhile is no growth here.
class MemoryGrowth {
public:
    MemoryGrowth() {
        QFile reset(QStringLiteral("/proc/self/clear_refs"));
        if (reset.open(QIODevice::WriteOnly)) reset.write("5");
        base_ = figure("VmRSS:");
        shared_ = figure("RssShmem:");
    }
    qint64 growth() const {
        return qMax<qint64>(0, figure("VmHWM:") - base_ - qMax<qint64>(0, figure("RssShmem:") - shared_));
    }

private:
    static qint64 figure(const QByteArray& name) {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly)) return 0;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith(name)) return line.mid(name.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
        }
        return 0;
    }
    qint64 base_ = 0;
    qint64 shared_ = 0;
};

// The processes whose command line holds this word, and that have not ended.
inline QList<qint64> ProcessesNamedBy(const QByteArray& word) {
    QList<qint64> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numbered = false;
        const qint64 pid = entry.toLongLong(&numbered);
        if (!numbered) continue;
        QFile command(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!command.open(QIODevice::ReadOnly)) continue;
        if (command.read(4096).split('\0').contains(word) && !ProcessEnded(pid)) found << pid;
    }
    return found;
}

// The longest time the event loop went without running a timer, from now on.
class LoopGaps {
public:
    LoopGaps() {
        clock_.start();
        tick_.setInterval(5);
        QObject::connect(&tick_, &QTimer::timeout, [this] { note(); });
        tick_.start();
    }
    qint64 longest() {
        note();
        return longest_;
    }

private:
    void note() {
        const qint64 now = clock_.elapsed();
        longest_ = qMax(longest_, now - last_);
        last_ = now;
    }
    QElapsedTimer clock_;
    QTimer tick_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};

}  // namespace vantrel::test
