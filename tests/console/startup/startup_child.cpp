// One program's start against the database of a folder: opens the connection as start-up does
// and reads (or inserts) the LoginScreenEnabled setting. Started several at once by the tests,
// it waits for a line on its input so that all of them go at the same moment.
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

#include "console/data/Database.h"
#include "console/startup/Startup.h"
#include "platform/core/Error.h"
#include "shared/ProgramFolder.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) return 64;
    vantrel::shared::SetProgramFolder(QString::fromLocal8Bit(argv[1]));
    QTextStream out(stdout);
    out << "ready" << Qt::endl;
    char go[16];
    if (!std::fgets(go, sizeof go, stdin)) return 65;
    if (!vantrel::data::EnsureConnectionOpen()) {
        out << "not opened: " << vantrel::data::ConnectionOpenError() << Qt::endl;
        return 1;
    }
    try {
        out << "opened, login screen " << (vantrel::startup::IsLoginScreenEnabled() ? "on" : "off") << Qt::endl;
    } catch (const vantrel::Error& e) {
        out << "setting failed: " << e.description() << Qt::endl;
        return 2;
    }
    return 0;
}
