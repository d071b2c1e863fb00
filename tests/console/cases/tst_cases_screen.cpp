#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QtTest>

#include "console/cases/ApplicantTab.h"
#include "console/cases/CaseMgt.h"
#include "console/cases/CaseTabsFixture.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "support/TextFit.h"

using namespace vantrel;
using prompt::Answer;

namespace {

// The widest values the applicant's boxes accept: 50 letters of a name, 55 of an occupation.
const QString kLastName(50, QLatin1Char('W'));
const QString kOccupation(55, QLatin1Char('M'));

}  // namespace

// The case window on a screen of its own (the run names a 1600 x 1000 offscreen screen), with the
// longest values its boxes accept: a value that would push the window past the screen's available
// area scrolls in its box, with the whole value in its tooltip, and a case emptied by New App
// gives the window back its size.
class TestCasesScreen : public QObject {
    Q_OBJECT

    QSize ownSize_;
    QFont desktopFont_;

    // The whole screen as it shows, to look at, when a folder is named for the pictures.
    static void shot(const QString& state) {
        const QString shots = qEnvironmentVariable("VANTREL_TEST_SHOTS");
        if (shots.isEmpty()) return;
        QString name = QStringLiteral("%1 %2").arg(QLatin1String(QTest::currentDataTag()), state);
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            QDir(shots).filePath(name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), "-") + ".png"));
    }

private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry().size(), QSize(1600, 1000));
        desktopFont_ = QApplication::font();
        test::CaseWindowDatabase db(QStringLiteral("sqlite"));
        db.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&db.window));
        test::Settle(&db.window);
        ownSize_ = db.window.size();
        db.window.close();
    }
    void cleanup() { QApplication::setFont(desktopFont_); }

    void longValuesStayOnTheScreen_data() {
        QTest::addColumn<int>("larger");  // points more than the desktop's font
        QTest::addColumn<bool>("screenSized");  // made as large as the screen, else at its own size
        QTest::newRow("own size") << 0 << false;
        QTest::newRow("own size, +2 pt") << 2 << false;
        QTest::newRow("as large as the screen") << 0 << true;
        QTest::newRow("as large as the screen, +2 pt") << 2 << true;
    }
    void longValuesStayOnTheScreen() {
        QFETCH(int, larger);
        QFETCH(bool, screenSized);
        QFont font = desktopFont_;
        font.setPointSizeF(font.pointSizeF() + larger);
        QApplication::setFont(font);
        test::CaseWindowDatabase db(QStringLiteral("sqlite"));
        cases::CaseMgt& m = db.window;
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        m.resize(ownSize_);
        m.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m));
        if (screenSized) {
            // The window with its frame as large as the screen's available area.
            m.setGeometry(QRect(screen.topLeft(), screen.size() - (m.frameGeometry().size() - m.size())));
            m.move(screen.topLeft());
        }
        // Laid out again, as it keeps itself.
        for (int i = 0; i < 2; ++i) {
            m.Form_Resize();
            test::Settle(&m);
        }
        const QSize empty = m.size();
        shot(QStringLiteral("empty"));
        QVERIFY2(m.frameGeometry().width() <= screen.width() && m.frameGeometry().height() <= screen.height(),
                 qPrintable(QStringLiteral("%1 x %2 without a case").arg(empty.width()).arg(empty.height())));
        cases::ApplicantTab& tab = m.applicantTab();
        const QSize lastNameBox = tab.txtlastname->size(), occupationBox = tab.txtOccupation->size();

        const qint64 caseId = db.rows.addCase(QStringLiteral("LP-2024-000117"), QStringLiteral("CASE_OPEN"));
        const qint64 applicantId = db.rows.addApplicant(caseId, kLastName, QStringLiteral("Ivy"));
        db.connection().execute("UPDATE Applicant SET Occupation = ? WHERE ApplicantID = ?", {kOccupation, applicantId});
        db.open(caseId, {applicantId});
        m.LoadCaseSpecificInfo();
        tab.LoadApplicant();
        test::Settle(&m);
        QCOMPARE(tab.txtlastname->text(), kLastName);
        shot(QStringLiteral("loaded"));
        const QString where = QStringLiteral("window %1 x %2 on a screen of %3 x %4")
                                  .arg(m.frameGeometry().width()).arg(m.frameGeometry().height()).arg(screen.width()).arg(screen.height());
        QVERIFY2(m.frameGeometry().width() <= screen.width() && m.frameGeometry().height() <= screen.height(), qPrintable(where));
        // Every caption, header and control shows whole; a value that does not shows scrolled, whole in its tooltip.
        QStringList misfits = test::TextsThatDoNotFit(&m);
        for (const QLineEdit* box : {tab.txtlastname, tab.txtOccupation}) {
            const QString mine = QStringLiteral("QLineEdit %1 \"%2\"").arg(box->objectName(), box->text());
            if (misfits.removeIf([&](const QString& line) { return line.startsWith(mine + QStringLiteral(": shown value")); }) > 0) {
                QVERIFY2(box->toolTip() == box->text(), qPrintable(box->objectName() + QStringLiteral(" scrolls without its tooltip")));
            }
        }
        QVERIFY2(misfits.isEmpty(), qPrintable(where + u'\n' + misfits.join(u'\n')));

        db.script.answer(Answer::No);  // New App: the case is not saved
        m.cmdNewApp_Click();
        test::Settle(&m);
        shot(QStringLiteral("new app"));
        QCOMPARE(tab.txtlastname->text(), QString());
        QCOMPARE(tab.txtlastname->size(), lastNameBox);
        QCOMPARE(tab.txtOccupation->size(), occupationBox);
        QCOMPARE(tab.txtlastname->toolTip(), QString());
        QCOMPARE(m.size(), empty);
        misfits = test::TextsThatDoNotFit(&m);
        QVERIFY2(misfits.isEmpty(), qPrintable(misfits.join(u'\n')));
        m.txtApplicationNum->clear();
        m.close();
    }
};

QTEST_MAIN(TestCasesScreen)
#include "tst_cases_screen.moc"
