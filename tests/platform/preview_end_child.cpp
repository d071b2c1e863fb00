// A program that shows previews, has them read documents and press "Open", and ends at once, while
// the reads are still on the way: it must end with 0, however it ends.
//   preview_end_child exit|close <microseconds> <shown by name> <document>...
// exit: ends through std::exit with the windows shown, as the console does; close: the windows go
// first, then the application, as main returns.
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/preview/DocumentPreview.h"

using vantrel::preview::DocumentPreview;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) return 2;
    vantrel::os::RecordingDesktopOpener opener;
    vantrel::os::installDesktopOpener(&opener);
    std::vector<std::unique_ptr<DocumentPreview>> previews;
    previews.push_back(std::make_unique<DocumentPreview>());
    DocumentPreview& byName = *previews.front();
    byName.show();
    byName.showDocument(args.at(3));
    QElapsedTimer waited;
    waited.start();
    while (byName.view() != DocumentPreview::View::File && waited.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    if (byName.view() != DocumentPreview::View::File) return 3;
    // Every read asked for at once, as late as can be: the end comes while they are on the way.
    for (qsizetype i = 4; i < args.size(); ++i) previews.push_back(std::make_unique<DocumentPreview>());
    for (qsizetype i = 4; i < args.size(); ++i) previews[size_t(i - 3)]->showDocument(args.at(i));
    if (!byName.openDocument()) return 4;
    QThread::usleep(args.at(2).toULong());
    if (args.at(1) == QLatin1String("exit")) std::exit(0);
    previews.clear();
    vantrel::os::installDesktopOpener(nullptr);
    return 0;
}
