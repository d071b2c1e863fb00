// A relay on loopback in front of a PostgreSQL server that makes each round trip as long as a
// network's, for running the benchmarks as a team across a network waits for them:
//
//     VantrelBenchRelay --server 127.0.0.1 --port 5432 --round-trip 40
//
// prints the port it listens on and relays until its standard input ends; each line it reads, and
// the end, print the round trips and connections relayed since the last.
#include <QCoreApplication>
#include <QStringList>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>

#include "RoundTripProxy.h"

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QString server = QStringLiteral("127.0.0.1");
    int port = 5432;
    int roundTripMs = 40;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--server")) server = args[i + 1];
        else if (args[i] == QLatin1String("--port")) port = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--round-trip")) roundTripMs = args[i + 1].toInt();
        else {
            std::fprintf(stderr, "usage: VantrelBenchRelay [--server HOST] [--port PORT] [--round-trip MS]\n");
            return 2;
        }
    }
    vantrel::test::RoundTripProxy relay(server, port, std::chrono::milliseconds(roundTripMs / 2));
    if (!relay.listening()) {
        std::fprintf(stderr, "not listening: %s\n", qPrintable(relay.failure()));
        return 1;
    }
    std::printf("%d\n", relay.port());
    std::fflush(stdout);
    for (std::string line; std::getline(std::cin, line);) {
        std::printf("%lld round trips, %lld connections\n", static_cast<long long>(relay.roundTrips()),
                    static_cast<long long>(relay.connections()));
        std::fflush(stdout);
        relay.reset();
    }
    std::printf("%lld round trips, %lld connections\n", static_cast<long long>(relay.roundTrips()),
                static_cast<long long>(relay.connections()));
    return 0;
}
