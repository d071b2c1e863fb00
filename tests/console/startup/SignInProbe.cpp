// Checks one typed name and password in a fresh process and prints whether it was admitted and
// how long the check took in microseconds. A fresh process has made nothing ahead that a later
// check could reuse, which is how a sign-in at start-up meets the check.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "console/data/Database.h"
#include "console/startup/User.h"
#include "shared/ProgramFolder.h"

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: %s FOLDER NAME PASSWORD\n", argv[0]);
        return 2;
    }
    vantrel::shared::SetProgramFolder(args.at(1));
    // The connection is open before the timer starts: only the check itself is timed.
    if (!vantrel::data::EnsureConnectionOpen()) return 3;
    vantrel::startup::User user;
    QElapsedTimer timer;
    timer.start();
    const bool admitted = user.GetUserInfoWithPassword(args.at(2), args.at(3));
    const qint64 micros = timer.nsecsElapsed() / 1000;
    std::printf("%d %lld\n", admitted ? 1 : 0, static_cast<long long>(micros));
    return 0;
}
