// Small repaints in a window full of grids (a row under the mouse, a cursor), each control followed
// by the layout helper's fit rule: what the rule adds to painting. A whole repaint of the window and
// scrolling each grid by a row (which the rule follows: other values show) are timed too. Run by hand with QT_QPA_PLATFORM=offscreen (see ../README.md).
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QScrollBar>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "shared/Geometry.h"

using vantrel::shared::MakeControl;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int grids = argc > 1 ? std::atoi(argv[1]) : 12;
    const int repaints = argc > 2 ? std::atoi(argv[2]) : 200;
    QWidget window;
    for (int g = 0; g < grids; ++g) {
        const int left = 120 + (g % 4) * 4200;
        const int top = 120 + (g / 4) * 3300;
        MakeControl<QLabel>(&window, QStringLiteral("lblGrid%1").arg(g), {left, top, 1500, 285}, QStringLiteral("Grid %1:").arg(g));
        auto* grid = MakeControl<QTreeWidget>(&window, QStringLiteral("dtGrid%1").arg(g), {left, top + 300, 4000, 2800});
        grid->setHeaderLabels({QStringLiteral("Case Number"), QStringLiteral("Applicant"), QStringLiteral("Amount"),
                               QStringLiteral("Status")});
        for (int r = 0; r < 200; ++r) {
            new QTreeWidgetItem(grid, {QString::number(100000 + r), QStringLiteral("O'Donnell-Smith, Marguerite"),
                                       QStringLiteral("$500,000"), QStringLiteral("Open")});
        }
    }
    window.resize(1200, 800);
    window.show();
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    const QList<QTreeWidget*> views = window.findChildren<QTreeWidget*>();
    const auto time = [&](const char* what, const std::function<void()>& repaint) {
        QList<double> rounds;
        for (int round = 0; round < 7; ++round) {
            QElapsedTimer timer;
            timer.start();
            for (int i = 0; i < repaints; ++i) {
                repaint();
                QCoreApplication::processEvents();
            }
            rounds << double(timer.nsecsElapsed()) / repaints / 1000.0;
        }
        std::sort(rounds.begin(), rounds.end());
        std::printf("%s, %d grids: median %.1f us (rounds %.1f .. %.1f)\n", what, grids, rounds[3], rounds.first(),
                    rounds.last());
    };
    time("a row of each grid repainted", [&] {
        for (QTreeWidget* view : views) view->viewport()->repaint(QRect(0, 0, 40, 4));
    });
    time("the whole window repainted", [&] { window.repaint(); });
    // Scrolling shows other rows, whose values the rule measures.
    int step = 0;
    time("each grid scrolled by a row", [&] {
        ++step;
        for (QTreeWidget* view : views) {
            QScrollBar* bar = view->verticalScrollBar();
            bar->setValue(step % (bar->maximum() + 1));
        }
    });
    return 0;
}
