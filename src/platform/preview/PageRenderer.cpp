#include "platform/preview/PageRenderer.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <array>
#include <atomic>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include "platform/preview/RenderProtocol.h"

namespace vantrel::preview {

namespace {

using namespace render;

std::optional<QSizeF> pageSize(const QByteArray& width, const QByteArray& height) {
    bool wide = false;
    bool high = false;
    const QSizeF size(width.toDouble(&wide), height.toDouble(&high));
    // Far beyond any paper or picture, but finite: the page is drawn in proportion. A page that
    // rounds to nothing has no pixel to show.
    constexpr double kLargest = 1e7;
    constexpr double kSmallest = 0.5;
    if (!wide || !high || !(size.width() >= kSmallest && size.width() < kLargest) ||
        !(size.height() >= kSmallest && size.height() < kLargest)) {
        return std::nullopt;
    }
    return size;
}

int positive(const QByteArray& text, int largest) {
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value > 0 && value <= largest ? value : 0;
}

#ifndef MADV_POPULATE_READ
#define MADV_POPULATE_READ 22
#endif

// The memory a render process draws its pages into (its descriptor 3): kSlots pictures side by
// side. A page is shown straight from its slot, which it holds until its last copy goes (it may
// outlive the process). Sealed against shrinking and growing, so that the process cannot make the
// window fault; what it writes there is only ever pixels.
class PageMemory {
public:
    static std::shared_ptr<PageMemory> create() {
        std::shared_ptr<PageMemory> memory(new PageMemory);
        return memory->mapped_ ? memory : nullptr;
    }
    ~PageMemory() {
        if (mapped_) ::munmap(const_cast<uchar*>(mapped_), size_t(kBytes));
        if (fd_ >= 0) ::close(fd_);
    }
    int descriptor() const { return fd_; }

    // The slot the next page is drawn into: one that no page shown holds, else the last, which is
    // copied out as soon as it comes.
    int freeSlot() const {
        for (int slot = 0; slot < kSlots - 1; ++slot) {
            if (!held_[size_t(slot)].load()) return slot;
        }
        return kSlots - 1;
    }

    // Maps the first bytes of a slot, in one call rather than a fault for each of its pages as it
    // is first painted.
    void map(int slot, qint64 bytes) {
        qint64& mapped = mapped_bytes_[size_t(slot)];
        if (bytes <= mapped) return;
        ::madvise(const_cast<uchar*>(mapped_ + qint64(slot) * kSlotBytes), size_t(bytes), MADV_POPULATE_READ);
        mapped = bytes;
    }

    // The slot's pixels as a picture of this size; null when it cannot be made.
    static QImage picture(const std::shared_ptr<PageMemory>& memory, int slot, QSize size) {
        if (!memory || slot < 0 || slot >= kSlots || qint64(size.width()) * size.height() > kMaxPixels) return {};
        const uchar* pixels = memory->mapped_ + qint64(slot) * kSlotBytes;
        memory->map(slot, qint64(size.width()) * size.height() * 4);
        if (slot == kSlots - 1 || memory->held_[size_t(slot)].exchange(true)) {
            return QImage(pixels, size.width(), size.height(), size.width() * 4, QImage::Format_RGB32).copy();
        }
        auto* hold = new Hold{memory, slot};
        QImage shown(pixels, size.width(), size.height(), size.width() * 4, QImage::Format_RGB32, &Hold::release, hold);
        if (shown.isNull()) Hold::release(hold);
        return shown;
    }

private:
    static constexpr qint64 kBytes = kSlots * kSlotBytes;
    struct Hold {
        std::shared_ptr<PageMemory> memory;
        int slot;
        static void release(void* info) {
            const auto* hold = static_cast<Hold*>(info);
            hold->memory->held_[size_t(hold->slot)].store(false);
            delete hold;
        }
    };

    PageMemory() {
        fd_ = ::memfd_create("VantrelPreviewPage", MFD_CLOEXEC | MFD_ALLOW_SEALING);
        if (fd_ < 0 || ::ftruncate(fd_, kBytes) != 0 ||
            ::fcntl(fd_, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0) {
            return;
        }
        void* mapped = ::mmap(nullptr, size_t(kBytes), PROT_READ, MAP_SHARED, fd_, 0);
        if (mapped != MAP_FAILED) mapped_ = static_cast<const uchar*>(mapped);
    }

    int fd_ = -1;
    const uchar* mapped_ = nullptr;
    std::array<std::atomic<bool>, kSlots> held_{};
    std::array<qint64, kSlots> mapped_bytes_{};
};

// A render process, not yet started: the caller connects to it first.
class RenderProcess final : public QProcess {
public:
    RenderProcess(const QString& program, QObject* parent) : QProcess(parent), memory_(PageMemory::create()) {
        setProgram(program);
        setStandardErrorFile(QProcess::nullDevice());
        const pid_t window = ::getpid();
        const int pages = memory_ ? memory_->descriptor() : -1;
        setChildProcessModifier([window, pages] {
            // Killed when the window's program ends, however it ends; and if it has already ended, gone.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != window) ::_exit(127);
            // A group of its own, killed as one; and what it starts that leaves it is given back to
            // it when its parent goes, so that it is still found among its descendants. It stays in
            // the window's session: a session of its own is a scheduling group of its own, which
            // busy programs beside it can keep waiting past its time limit.
            ::setpgid(0, 0);
            ::prctl(PR_SET_CHILD_SUBREAPER, 1);
            if (pages >= 0) ::dup2(pages, 3);
        });
    }
    const std::shared_ptr<PageMemory>& memory() const { return memory_; }

private:
    std::shared_ptr<PageMemory> memory_;
};

RenderProcess* newRenderProcess(const QString& program, QObject* parent) { return new RenderProcess(program, parent); }

// A process's state letter and its parent, from its /proc entry; nullopt when it cannot be read.
std::optional<std::pair<char, pid_t>> processState(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly)) return std::nullopt;
    // "pid (name) state ppid ...": the name may hold anything, so it is read up to the last ')'.
    const QByteArray line = stat.read(512);
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0) return std::nullopt;
    const QList<QByteArray> rest = line.mid(close + 2).split(' ');
    if (rest.size() < 2 || rest[0].isEmpty()) return std::nullopt;
    return std::pair{rest[0].at(0), pid_t(rest[1].toInt())};
}

// The parent of each process there is.
QHash<pid_t, pid_t> parents() {
    QHash<pid_t, pid_t> table;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numbered = false;
        const pid_t pid = pid_t(entry.toInt(&numbered));
        if (!numbered) continue;
        if (const auto state = processState(pid)) table.insert(pid, state->second);
    }
    return table;
}

// Whether the process runs and can answer: not stopped, traced, ended or gone.
bool answers(qint64 pid) {
    const auto state = processState(pid);
    return state && (state->first == 'R' || state->first == 'S' || state->first == 'D');
}

// The render process and every process under it, itself first.
QList<pid_t> tree(pid_t root) {
    const QHash<pid_t, pid_t> table = parents();
    QList<pid_t> found{root};
    for (qsizetype i = 0; i < found.size(); ++i) {
        for (auto it = table.cbegin(); it != table.cend(); ++it) {
            if (it.value() == found[i] && it.key() != root) found << it.key();
        }
    }
    return found;
}

// Kills a render process and everything it started. The tree is stopped first, from the top, until
// a look finds nothing new and everything stopped: a stopped process starts nothing more, and what
// leaves the tree's group, or its session, stays among the descendants of the render process, which is
// their reaper while it lives (stopped, it still does). Then all of it is killed at once.
void killRenderProcess(QProcess* process) {
    const pid_t root = pid_t(process->processId());
    if (root <= 0 || process->state() == QProcess::NotRunning) return;
    QList<pid_t> stopped;
    // Bounded: a process held in the kernel (a dead share) does not stop until it comes back.
    for (int pass = 0; pass < 200; ++pass) {
        bool settled = true;
        for (const pid_t pid : tree(root)) {
            if (!stopped.contains(pid)) {
                ::kill(pid, SIGSTOP);
                stopped << pid;
                settled = false;
            } else if (const auto state = processState(pid); state && state->first != 'T' && state->first != 'Z' &&
                                                             state->first != 't' && state->first != 'X') {
                settled = false;
            }
        }
        if (settled) break;
        if (pass > 0) ::usleep(200);
    }
    for (const pid_t pid : tree(root)) {
        if (!stopped.contains(pid)) stopped << pid;
    }
    for (const pid_t pid : stopped) {
        if (pid != root) ::kill(pid, SIGKILL);
    }
    ::kill(-root, SIGKILL);
    process->kill();
}

// Not waited for here: the process goes when the kill reaches it, reaped by whoever holds it then
// (holder's QProcess children are killed and waited for at the latest when it goes).
void endProcess(QProcess* process, QObject* holder) {
    process->disconnect();
    if (process->state() == QProcess::NotRunning) {
        process->deleteLater();
        return;
    }
    killRenderProcess(process);
    process->setParent(holder);
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
}

constexpr char kReady[] = "ready\n";
constexpr qsizetype kReadyLength = sizeof kReady - 1;

struct Spare {
    QProcess* process = nullptr;
    QString program;
    int previews = 0;
    // Its one line has been said (and read).
    qsizetype said = 0;
};

Spare& spare() {
    static Spare theSpare;
    return theSpare;
}

void dropSpare() {
    if (QProcess* process = std::exchange(spare().process, nullptr)) endProcess(process, nullptr);
}

}  // namespace

// --- SpareRenderProcess ---

void SpareRenderProcess::attach() { ++spare().previews; }

void SpareRenderProcess::detach() {
    if (--spare().previews > 0) return;
    QProcess* process = std::exchange(spare().process, nullptr);
    if (!process) return;
    // The last preview is going, perhaps with the program: the spare is reaped now.
    process->disconnect();
    killRenderProcess(process);
    process->waitForFinished(500);
    delete process;
}

void SpareRenderProcess::fill(const QString& program) {
    Spare& s = spare();
    if (s.previews <= 0) return;
    if (s.process && s.program == program) return;
    dropSpare();
    s.program = program;
    RenderProcess* process = newRenderProcess(program, nullptr);
    s.process = process;
    // A spare that cannot start, or ends by itself, is no spare.
    const auto gone = [process] {
        if (spare().process == process) dropSpare();
    };
    QObject::connect(process, &QProcess::errorOccurred, process, gone);
    QObject::connect(process, &QProcess::finished, process, gone);
    // Once it has taken the first page's memory, the window maps it too, while nobody waits. It says
    // that one line and nothing more: a spare that says anything else is no spare, and goes at once.
    s.said = 0;
    QObject::connect(process, &QProcess::readyReadStandardOutput, process, [process] {
        Spare& s = spare();
        if (s.process != process) return;
        // Its start is left for the document's renderer to read, should it come in pieces.
        const QByteArray got = process->peek(kReadyLength);
        const bool expected = s.said == 0 && QByteArrayView(kReady).first(got.size()) == got;
        if (expected && got.size() == kReadyLength) {
            process->read(kReadyLength);
            s.said = kReadyLength;
        }
        if (!expected || (s.said == kReadyLength && process->bytesAvailable() > 0)) {
            dropSpare();
            return;
        }
        // The first page goes to the first slot.
        if (s.said == kReadyLength && process->memory()) process->memory()->map(0, kWarmBytes);
    });
    process->start();
}

QProcess* SpareRenderProcess::take(const QString& program, QObject* parent, bool* ready) {
    Spare& s = spare();
    if (!s.process || s.program != program) return nullptr;
    // What it has written so far is judged now; then it must still be there and able to answer.
    if (s.process->state() == QProcess::Running) s.process->waitForReadyRead(0);
    if (!s.process) return nullptr;
    if (s.process->state() == QProcess::NotRunning || !answers(s.process->processId())) {
        dropSpare();
        return nullptr;
    }
    if (ready) *ready = s.said == kReadyLength;
    QProcess* process = std::exchange(s.process, nullptr);
    process->disconnect();
    process->setParent(parent);
    return process;
}

qint64 SpareRenderProcess::processId() { return spare().process ? spare().process->processId() : 0; }

// --- PageRenderer ---

PageRenderer::PageRenderer(const QString& program, int timeLimitMs, QObject* parent)
    : QObject(parent), program_(program), timeLimitMs_(timeLimitMs) {
    limit_.setSingleShot(true);
    connect(&limit_, &QTimer::timeout, this, [this] { fail(Failure::Unfinished); });
}

PageRenderer::~PageRenderer() { stopProcess(); }

qint64 PageRenderer::processId() const { return process_ ? process_->processId() : 0; }

void PageRenderer::start(Kind kind, const QString& path, int firstPageWidth) {
    stopProcess();
    QByteArray request = (kind == Kind::Pdf ? "pdf " : "picture ") + path.toUtf8().toPercentEncoding() + '\n';
    if (request.size() >= kMaxRequest) {
        fail(Failure::Unfinished);
        return;
    }
    readySaid_ = false;
    process_ = SpareRenderProcess::take(program_, this, &readySaid_);
    ahead_ = process_ != nullptr;
    if (!ahead_) process_ = newRenderProcess(program_, this);
    watch();
    waitingFor_ = Waiting::Open;
    answered_ = false;
    // Opening and the first page share one time limit, whether the page is asked with it or later.
    limit_.start(timeLimitMs_);
    sinceStart_.start();
    firstOwed_ = firstPageWidth <= 0;
    // Both lines in one write: the process finds the page asked for as soon as it has opened.
    firstAsked_ = firstPageWidth > 0;
    if (firstAsked_) request += pageRequest(0, firstPageWidth);
    request_ = request;
    if (!ahead_) process_->start();
    if (process_) {
        process_->write(request);
        sendNow();
    }
    // What a process started ahead said before it was taken is judged now, not when it next writes.
    if (ahead_ && process_) readOutput();
}

// A process started ahead that ends before it answers the document had failed before it was
// asked: the document is given once more, to a process of its own, within the same time limit.
bool PageRenderer::tryAgain() {
    if (!ahead_ || answered_ || waitingFor_ != Waiting::Open) return false;
    ahead_ = false;
    stopProcess();
    readySaid_ = false;
    process_ = newRenderProcess(program_, this);
    watch();
    // The same slot as before: nothing is shown yet.
    process_->start();
    process_->write(request_);
    sendNow();
    return true;
}

void PageRenderer::watch() {
    connect(process_, &QProcess::readyReadStandardOutput, this, &PageRenderer::readOutput);
    connect(process_, &QProcess::finished, this, [this] {
        readOutput();
        if (waitingFor_ != Waiting::Nothing && waitingFor_ != Waiting::Ended && !tryAgain()) fail(Failure::Unfinished);
    });
    connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            qWarning("%s cannot be started: %s", qPrintable(program_), qPrintable(process_->errorString()));
            fail(Failure::Unfinished);
        }
    });
}

bool PageRenderer::requestPage(int page, int widthPx, int top, int rows) {
    if (waitingFor_ != Waiting::Nothing || !process_) return false;
    process_->write(pageRequest(page, widthPx, top, rows));
    waitingFor_ = Waiting::Page;
    limit_.start(std::exchange(firstOwed_, false) ? int(qMax<qint64>(0, timeLimitMs_ - sinceStart_.elapsed())) : timeLimitMs_);
    sendNow();
    return true;
}

// The request for a page, into a slot that no page shown holds; that page is the one awaited.
QByteArray PageRenderer::pageRequest(int page, int widthPx, int top, int rows) {
    const std::shared_ptr<PageMemory>& memory = static_cast<RenderProcess*>(process_)->memory();
    pageAsked_ = page;
    widthAsked_ = qBound(1, widthPx, kMaxWidth);
    slotAsked_ = memory ? memory->freeSlot() : 0;
    // A band is never larger than a picture may be.
    rowsAsked_ = top >= 0 ? qBound(0, rows, int(qMin<qint64>(kMaxHeight, kMaxPixels / widthAsked_))) : 0;
    topAsked_ = rowsAsked_ > 0 ? top : 0;
    const QByteArray band =
        rowsAsked_ > 0 ? ' ' + QByteArray::number(topAsked_) + ' ' + QByteArray::number(rowsAsked_) : QByteArray();
    return "page " + QByteArray::number(page) + ' ' + QByteArray::number(widthAsked_) + ' ' +
           QByteArray::number(slotAsked_) + band + '\n';
}

// A process's input is written when the event loop next runs; the request goes now instead (a
// request is far smaller than a pipe holds, so this never waits).
void PageRenderer::sendNow() {
    if (process_->state() == QProcess::Running) process_->waitForBytesWritten(0);
}

void PageRenderer::readOutput() {
    while (process_ && waitingFor_ != Waiting::Ended) {
        if (!process_->canReadLine()) {
            if (process_->bytesAvailable() > kMaxLine) fail(Failure::Unfinished);
            return;
        }
        QByteArray line = process_->readLine(kMaxLine + 1);
        if (!line.endsWith('\n')) {
            fail(Failure::Unfinished);
            return;
        }
        line.chop(1);
        // A process started ahead says once when it is warm; the document's answer follows.
        if (waitingFor_ == Waiting::Open && !answered_ && !readySaid_ && line == "ready") {
            readySaid_ = true;
            continue;
        }
        answered_ = true;
        const QList<QByteArray> words = line.split(' ');
        if (waitingFor_ == Waiting::Open && words.size() == 2 && words[0] == "error") {
            fail(words[1] == "password" ? Failure::Password : Failure::Broken);
            return;
        }
        if (waitingFor_ == Waiting::Open && words.size() == 4 && words[0] == "open") {
            const int pages = positive(words[1], INT_MAX);
            const std::optional<QSizeF> first = pageSize(words[2], words[3]);
            if (pages == 0 || !first) {
                fail(Failure::Broken);
                return;
            }
            // The page asked for with the document is still within the time the document was given.
            waitingFor_ = firstAsked_ ? Waiting::Page : Waiting::Nothing;
            if (!firstAsked_) limit_.stop();
            emit opened(qMin(pages, kMaxPages), *first);
            continue;
        }
        if (waitingFor_ == Waiting::Page && words.size() == 2 && words[0] == "missing" &&
            words[1] == QByteArray::number(pageAsked_)) {
            waitingFor_ = Waiting::Nothing;
            limit_.stop();
            emit pageMissing(pageAsked_);
            continue;
        }
        // A band only where one was asked for: as wide as asked, no more rows than asked, where asked.
        const bool band = words.size() == 7 && rowsAsked_ > 0;
        if (waitingFor_ == Waiting::Page && (words.size() == 6 || band) && words[0] == "image") {
            bool numbered = false;
            const int page = words[1].toInt(&numbered);
            const std::optional<QSizeF> size = pageSize(words[2], words[3]);
            const int width = positive(words[4], widthAsked_);
            const int height = positive(words[5], band ? rowsAsked_ : kMaxHeight);
            const bool placed = !band || (width == widthAsked_ && words[6] == QByteArray::number(topAsked_) && size &&
                                          qint64(topAsked_) + height <= FullHeight(width, *size));
            if (numbered && page == pageAsked_ && size && width && height && placed && qint64(width) * height <= kMaxPixels) {
                const QImage picture =
                    PageMemory::picture(static_cast<RenderProcess*>(process_)->memory(), slotAsked_, QSize(width, height));
                if (picture.isNull()) {
                    fail(Failure::Unfinished);
                    return;
                }
                waitingFor_ = Waiting::Nothing;
                limit_.stop();
                emit pageRendered(page, *size, picture, band ? topAsked_ : -1);
                continue;
            }
        }
        // Anything else is not what this program says: its document has taken it over.
        fail(Failure::Unfinished);
        return;
    }
}

void PageRenderer::fail(Failure failure) {
    if (waitingFor_ == Waiting::Ended) return;
    waitingFor_ = Waiting::Ended;
    limit_.stop();
    stopProcess();
    emit failed(failure);
}

void PageRenderer::stop() {
    waitingFor_ = Waiting::Ended;
    limit_.stop();
    stopProcess();
}

void PageRenderer::stopProcess() {
    if (!process_) return;
    endProcess(std::exchange(process_, nullptr), parent());
}

}  // namespace vantrel::preview
