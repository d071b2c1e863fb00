#pragma once

#include <QString>
#include <atomic>
#include <chrono>
#include <memory>

namespace vantrel::test {

// A TCP relay on loopback in front of a database server that counts the round trips its clients
// make, and can make each of them as long as a network's.
//
// A round trip is a client flight: bytes from a client after the server last spoke to it, or its
// first bytes. A new connection counts one more for TCP's own handshake. What a test counts is so
// deterministic: the flights a client library sends for an action do not depend on timing.
//
// With a delay, everything relayed waits that long each way (a round trip of twice the delay).
class RoundTripProxy {
public:
    // Listens on 127.0.0.1 on a free port, relaying to serverHost:serverPort.
    RoundTripProxy(const QString& serverHost, int serverPort, std::chrono::milliseconds delayEachWay = {});
    ~RoundTripProxy();
    RoundTripProxy(const RoundTripProxy&) = delete;
    RoundTripProxy& operator=(const RoundTripProxy&) = delete;

    // Whether it listens; why not when it does not.
    bool listening() const { return port_ > 0; }
    QString failure() const { return failure_; }
    int port() const { return port_; }

    // The round trips since it started or was last reset, of every connection through it.
    qint64 roundTrips() const { return roundTrips_.load(); }
    // The connections it accepted since it started or was last reset.
    qint64 connections() const { return connections_.load(); }
    void reset();

    void setDelay(std::chrono::milliseconds eachWay);

    // A connection string the same as through, but naming the proxy as its Server and Port.
    QString connectionString(const QString& through) const;

private:
    struct Relay;
    std::unique_ptr<Relay> relay_;
    int port_ = 0;
    QString failure_;
    std::atomic<qint64> roundTrips_{0};
    std::atomic<qint64> connections_{0};
};

}  // namespace vantrel::test
