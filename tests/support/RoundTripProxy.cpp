#include "RoundTripProxy.h"

#include <QRegularExpression>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <list>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace vantrel::test {

namespace {

using Clock = std::chrono::steady_clock;

// Bytes from one recv and the time they may be sent: read at t with a 50 ms delay, they are due at
// t + 50 ms.
struct Chunk {
    Clock::time_point due;
    std::string bytes;
};

// One side's bytes on their way to the other, each piece held until its time.
struct Direction {
    std::deque<Chunk> pending;
    bool ended = false;    // its source closed: once pending is written, the other side is told
    bool shutDown = false; // and told
};

struct Pair {
    int client = -1;
    int server = -1;
    Direction toServer, toClient;
    // A round trip is counted when the client sends after the server has spoken, or first: query,
    // answer, query counts two, and two client sends with no answer between count one.
    bool serverSpoke = true;  // so the client's first bytes count
    bool broken = false;
};

// Sockets are non-blocking, so a full or empty socket returns EAGAIN instead of stalling the one
// relay thread for every pair.
void nonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// With TCP_NODELAY, small pieces go out at once and add no wait beyond the set delay.
void noDelay(int fd) {
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// Tries each address the lookup returns, IPv4 or IPv6, with a blocking connect, and keeps the
// first that connects; -1 when none does or the lookup fails.
int connectTo(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return -1;
    int fd = -1;
    for (addrinfo* a = found; a; a = a->ai_next) {
        fd = socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (fd < 0) continue;
        if (connect(fd, a->ai_addr, a->ai_addrlen) == 0) break;
        close(fd);
        fd = -1;
    }
    freeaddrinfo(found);
    return fd;
}

}  // namespace

struct RoundTripProxy::Relay {
    std::string host;
    int serverPort = 0;
    int listener = -1;
    int wake[2] = {-1, -1};
    std::atomic<qint64> delayMs{0};
    std::atomic<bool> stop{false};
    std::list<Pair> pairs;
    std::thread thread;

    // Reads what fd has into direction; false at its end or on an error.
    bool readInto(int fd, Direction& direction) {
        // One recv of up to 64 KiB per call. EAGAIN and EINTR mean nothing to read yet; 0 (peer
        // closed) marks the direction ended and returns true; an error marks it ended and returns
        // false.
        char buffer[65536];
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            // The delay is read at each recv, so a new delay applies only to bytes read after it
            // is set.
            direction.pending.push_back({Clock::now() + std::chrono::milliseconds(delayMs.load()), std::string(buffer, n)});
            return true;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) return true;
        direction.ended = true;
        return n == 0;
    }

    // Writes what is due; false on an error.
    static bool writeDue(int fd, Direction& direction) {
        // Sends due chunks in order; a partial send trims the front chunk and stops, since the
        // socket is full, and chunks behind it keep their order.
        const auto now = Clock::now();
        while (!direction.pending.empty() && direction.pending.front().due <= now) {
            std::string& bytes = direction.pending.front().bytes;
            const ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n < 0) return errno == EAGAIN || errno == EINTR;
            if (static_cast<size_t>(n) < bytes.size()) {
                bytes.erase(0, static_cast<size_t>(n));
                return true;
            }
            direction.pending.pop_front();
        }
        // The half-close is passed on only after everything from the closed side is delivered, so
        // the other side sees the end after the data.
        if (direction.ended && direction.pending.empty() && !direction.shutDown) {
            shutdown(fd, SHUT_WR);
            direction.shutDown = true;
        }
        return true;
    }

    void run(RoundTripProxy& owner) {
        while (!stop.load()) {
            // Layout: wake pipe, listener, then client and server for each pair in list order; the
            // loop below walks pairs in the same order.
            std::vector<pollfd> fds{{wake[0], POLLIN, 0}, {listener, POLLIN, 0}};
            auto soonest = Clock::time_point::max();
            for (Pair& p : pairs) {
                const auto wants = [&](const Direction& from, const Direction& to) {
                    // POLLOUT is asked only for a due chunk; asking it earlier would wake poll at
                    // once while a chunk is still waiting.
                    short events = from.ended ? 0 : POLLIN;
                    if (!to.pending.empty()) {
                        soonest = std::min(soonest, to.pending.front().due);
                        if (to.pending.front().due <= Clock::now()) events |= POLLOUT;
                    }
                    return events;
                };
                fds.push_back({p.client, static_cast<short>(wants(p.toServer, p.toClient)), 0});
                fds.push_back({p.server, static_cast<short>(wants(p.toClient, p.toServer)), 0});
            }
            // With nothing pending poll waits without limit; otherwise until the soonest chunk
            // plus 1 ms, since truncation would wake it early: 12.7 ms away gives 12, then 13.
            int timeout = -1;
            if (soonest != Clock::time_point::max()) {
                const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(soonest - Clock::now()).count();
                timeout = static_cast<int>(std::max<qint64>(0, wait + 1));
            }
            // Any poll error other than EINTR ends the thread.
            if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) return;
            // Drained so the pipe does not stay readable; it only interrupts poll for stop.
            if (fds[0].revents & POLLIN) {
                char drained[64];
                while (read(wake[0], drained, sizeof drained) > 0) {
                }
            }
            // One accept per turn; the new pair is appended after fds was built.
            if (fds[1].revents & POLLIN) {
                const int client = accept(listener, nullptr, nullptr);
                if (client >= 0) {
                    const int server = connectTo(host, serverPort);
                    if (server < 0) {
                        close(client);
                    } else {
                        nonBlocking(client);
                        nonBlocking(server);
                        noDelay(client);
                        noDelay(server);
                        Pair p;
                        p.client = client;
                        p.server = server;
                        pairs.push_back(std::move(p));
                        ++owner.connections_;
                        // The connection's handshake counts as one round trip.
                        ++owner.roundTrips_;  // TCP's handshake
                    }
                }
            }
            size_t at = 2;
            for (Pair& p : pairs) {
                if (at + 1 >= fds.size()) break;  // accepted in this turn: polled from the next
                const pollfd& c = fds[at++];
                const pollfd& s = fds[at++];
                // POLLHUP and POLLERR also lead to a recv, which reports the end or error.
                if (!p.toServer.ended && (c.revents & (POLLIN | POLLHUP | POLLERR))) {
                    const size_t before = p.toServer.pending.size();
                    if (!readInto(p.client, p.toServer)) p.broken = true;
                    if (p.toServer.pending.size() > before && p.serverSpoke) {
                        p.serverSpoke = false;
                        ++owner.roundTrips_;
                    }
                }
                if (!p.toClient.ended && (s.revents & (POLLIN | POLLHUP | POLLERR))) {
                    const size_t before = p.toClient.pending.size();
                    if (!readInto(p.server, p.toClient)) p.broken = true;
                    if (p.toClient.pending.size() > before) p.serverSpoke = true;
                }
                // Writes are tried each turn, with or without POLLOUT; nothing is sent until a
                // chunk is due.
                if (!writeDue(p.server, p.toServer) || !writeDue(p.client, p.toClient)) p.broken = true;
            }
            pairs.remove_if([](Pair& p) {
                // Once either side has closed and what it sent is through, the pair is done.
                const bool done = p.broken || p.toServer.shutDown || p.toClient.shutDown;
                if (done) {
                    close(p.client);
                    close(p.server);
                }
                return done;
            });
        }
    }
};

// sin_port is left 0 so the kernel picks a free port, which getsockname reads back. On any failure
// failure_ holds the system's message and no thread starts.
RoundTripProxy::RoundTripProxy(const QString& serverHost, int serverPort, std::chrono::milliseconds delayEachWay)
    : relay_(std::make_unique<Relay>()) {
    relay_->host = serverHost.toStdString();
    relay_->serverPort = serverPort;
    relay_->delayMs = delayEachWay.count();
    relay_->listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (relay_->listener < 0 || bind(relay_->listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(relay_->listener, 64) != 0 ||
        getsockname(relay_->listener, reinterpret_cast<sockaddr*>(&address), &length) != 0 || pipe(relay_->wake) != 0) {
        failure_ = QString::fromLocal8Bit(std::strerror(errno));
        if (relay_->listener >= 0) close(relay_->listener);
        relay_->listener = -1;
        return;
    }
    nonBlocking(relay_->listener);
    nonBlocking(relay_->wake[0]);
    port_ = ntohs(address.sin_port);
    // Started last, once the listener, pipe and port_ are set.
    relay_->thread = std::thread([this] { relay_->run(*this); });
}

RoundTripProxy::~RoundTripProxy() {
    // joinable only when the thread was started; the byte on the wake pipe makes its poll return
    // so it sees stop.
    if (relay_->thread.joinable()) {
        relay_->stop = true;
        const char wake = 1;
        [[maybe_unused]] const ssize_t n = write(relay_->wake[1], &wake, 1);
        relay_->thread.join();
    }
    // Closed after the join, so the relay thread no longer uses them.
    for (Pair& p : relay_->pairs) {
        close(p.client);
        close(p.server);
    }
    for (int fd : {relay_->listener, relay_->wake[0], relay_->wake[1]}) {
        if (fd >= 0) close(fd);
    }
}

// Counters are incremented on the relay thread; this starts them again from 0.
void RoundTripProxy::reset() {
    roundTrips_ = 0;
    connections_ = 0;
}

// Chunks already queued keep the due time they were given.
void RoundTripProxy::setDelay(std::chrono::milliseconds eachWay) { relay_->delayMs = eachWay.count(); }

QString RoundTripProxy::connectionString(const QString& through) const {
    static const QRegularExpression serverAndPort(QStringLiteral("(^|;)\\s*(server|port)\\s*=[^;]*(;|$)"),
                                                  QRegularExpression::CaseInsensitiveOption);
    QString text = through;
    while (text.contains(serverAndPort)) text.replace(serverAndPort, QStringLiteral("\\1"));
    text = text.trimmed();
    if (!text.isEmpty() && !text.endsWith(u';')) text += u';';
    return text + QStringLiteral(" Server=127.0.0.1; Port=%1;").arg(port_);
}

}  // namespace vantrel::test
