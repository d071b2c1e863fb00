#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#include "admin/AdminWindow.h"
#include "support/Shots.h"
#include "support/TextFit.h"

using namespace vantrel;

// The settings window on a desktop's screen (the run names a 1600 x 1000 offscreen screen and the
// scale it is shown at): it stays within the screen's available area, and every control of every
// tab can be scrolled into view and then shows whole.
class TestAdminScreen : public QObject {
    Q_OBJECT

    // The window as it shows, to look at, when a folder is named for the pictures.
    static void shot(QWidget* window, const QString& state) {
        test::SaveShot(window->grab(),
                       QStringLiteral("admin %1 %2").arg(qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")), state));
    }

    static QString sizes(const QWidget* window, const QRect& screen) {
        return QStringLiteral("window %1 x %2 at %3,%4 on an available area of %5 x %6")
            .arg(window->frameGeometry().width())
            .arg(window->frameGeometry().height())
            .arg(window->frameGeometry().x())
            .arg(window->frameGeometry().y())
            .arg(screen.width())
            .arg(screen.height());
    }

    // Whether a part of the widget (all of it by default), scrolled into view within its window,
    // shows whole: inside the window and inside every container on the way.
    static bool reachable(QWidget* window, QWidget* w, QRect part = QRect()) {
        if (part.isNull()) part = w->rect();
        if (auto* area = window->findChild<QScrollArea*>()) {
            if (area->widget() && area->widget()->isAncestorOf(w)) {
                const QPoint at = w->mapTo(area->widget(), part.center());
                area->ensureVisible(at.x(), at.y(), part.width() / 2 + 1, part.height() / 2 + 1);
            }
        }
        test::Settle(window);
        const QRect inWindow(w->mapTo(window, part.topLeft()), part.size());
        for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
            if (!QRect(p->mapTo(window, QPoint(0, 0)), p->size()).contains(inWindow)) return false;
            if (p == window) break;
        }
        return true;
    }

private slots:
    void initTestCase() {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const qreal scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble();
        // The run's screen, at its scale.
        QCOMPARE(screen.size(), (QSizeF(1600, 1000) / scale).toSize());
    }

    // Opened, then maximised: within the screen, every tab's every control reachable.
    void everyTabFitsTheScreen_data() {
        QTest::addColumn<bool>("maximised");
        QTest::newRow("opened") << false;
        QTest::newRow("maximised") << true;
    }
    void everyTabFitsTheScreen() {
        QFETCH(bool, maximised);
        test::AdminWindow admin(QStringLiteral("sqlite"));
        QVERIFY(admin.started);
        admin::frmAdminSettings& window = *admin.window;
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        if (maximised) {
            window.showMaximized();
        } else {
            window.show();
        }
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        test::Settle(&window);
        const QString where = sizes(&window, screen);
        QVERIFY2(screen.contains(window.frameGeometry()), qPrintable(where));
        auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("sstAdmin"));
        QStringList unreachable;
        if (!reachable(&window, window.findChild<QPushButton*>(QStringLiteral("cmdClose")))) unreachable << "cmdClose";
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            test::Settle(&window);
            QCOMPARE(tabs->currentIndex(), i);
            shot(&window, tabs->tabText(i));
            // Its caption in the strip, then what lies on it.
            if (!reachable(&window, tabs->tabBar(), tabs->tabBar()->tabRect(i))) unreachable << tabs->tabText(i);
            // A frame larger than the window shows in parts: what it holds is reached.
            const auto* area = window.findChild<QScrollArea*>();
            const QSize view = area ? area->viewport()->size() : window.size();
            for (QWidget* w : tabs->widget(i)->findChildren<QWidget*>()) {
                if (!w->isVisible() || w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"))) continue;
                if (w->width() > view.width() || w->height() > view.height()) continue;
                if (!reachable(&window, w)) unreachable << tabs->tabText(i) + QStringLiteral(": ") + w->objectName();
            }
            QVERIFY2(screen.contains(window.frameGeometry()), qPrintable(tabs->tabText(i) + QStringLiteral(": ") + sizes(&window, screen)));
        }
        QVERIFY2(unreachable.isEmpty(), qPrintable(where + QStringLiteral(": out of reach: ") + unreachable.join(QStringLiteral(", "))));
        if (maximised) {
            // The tabs stand in the middle of the room the window has, not in its corner.
            const QRect tabsInWindow(tabs->mapTo(&window, QPoint(0, 0)), tabs->size());
            const QRect room = window.centralWidget()->geometry();
            const QString place = QStringLiteral("tabs at %1,%2 (%3 x %4) in a room of %5 x %6 at %7,%8")
                                      .arg(tabsInWindow.x()).arg(tabsInWindow.y()).arg(tabsInWindow.width())
                                      .arg(tabsInWindow.height()).arg(room.width()).arg(room.height()).arg(room.x()).arg(room.y());
            if (tabsInWindow.width() < room.width()) {
                QVERIFY2(qAbs(tabsInWindow.center().x() - room.center().x()) <= 2, qPrintable(place));
            }
        }
        window.close();
    }
};

QTEST_MAIN(TestAdminScreen)
#include "tst_admin_screen.moc"
