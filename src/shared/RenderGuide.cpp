// Build step: renders one user guide from docs/ into the programs' folder.
#include <QGuiApplication>
#include <cstdio>

#include "platform/core/Error.h"
#include "shared/UserGuide.h"

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: %s GUIDE.md OUTPUT.pdf\n", argv[0]);
        return 2;
    }
    try {
        vantrel::shared::RenderUserGuide(args.at(1), args.at(2));
    } catch (const vantrel::Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description()));
        return 1;
    }
    return 0;
}
