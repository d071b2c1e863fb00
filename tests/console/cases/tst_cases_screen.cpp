#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QtTest>

#include "console/cases/ApplicantTab.h"
#include "console/cases/CaseMgt.h"
#include "console/cases/CaseTabsFixture.h"
#include "console/cases/ResponseTab.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "shared/Schema.h"
#include "support/Shots.h"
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
        test::SaveShot(QGuiApplication::primaryScreen()->grabWindow(0),
                       QStringLiteral("%1 %2").arg(QLatin1String(QTest::currentDataTag()), state));
    }

    // The ways the window is shown: at its own size or as large as the screen, at the desktop's
    // font or at two points more.
    static void windowRows() {
        QTest::addColumn<int>("larger");  // points more than the desktop's font
        QTest::addColumn<bool>("screenSized");  // made as large as the screen, else at its own size
        QTest::newRow("own size") << 0 << false;
        QTest::newRow("own size, +2 pt") << 2 << false;
        QTest::newRow("as large as the screen") << 0 << true;
        QTest::newRow("as large as the screen, +2 pt") << 2 << true;
    }
    void useFont(int larger) const {
        QFont font = desktopFont_;
        font.setPointSizeF(font.pointSizeF() + larger);
        QApplication::setFont(font);
    }
    // Shown at its own size, then, as the row asks, with its frame as large as the screen's
    // available area.
    bool showAt(cases::CaseMgt& m, bool screenSized) const {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        m.resize(ownSize_);
        m.show();
        if (!QTest::qWaitForWindowExposed(&m)) return false;
        if (screenSized) {
            m.setGeometry(QRect(screen.topLeft(), screen.size() - (m.frameGeometry().size() - m.size())));
            m.move(screen.topLeft());
        }
        return true;
    }

private slots:
    void initTestCase() {
        // The run's screen, at the scale it is shown at.
        const qreal scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble();
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry().size(), (QSizeF(1600, 1000) / scale).toSize());
        desktopFont_ = QApplication::font();
        test::CaseWindowDatabase db(QStringLiteral("sqlite"));
        db.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&db.window));
        test::Settle(&db.window);
        ownSize_ = db.window.size();
        db.window.close();
    }
    void cleanup() { QApplication::setFont(desktopFont_); }

    void longValuesStayOnTheScreen_data() { windowRows(); }
    void longValuesStayOnTheScreen() {
        QFETCH(int, larger);
        QFETCH(bool, screenSized);
        useFont(larger);
        test::CaseWindowDatabase db(QStringLiteral("sqlite"));
        cases::CaseMgt& m = db.window;
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(showAt(m, screenSized));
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

    // A case offered to a reinsurer shown on each tab, in a window opened at its own size or made as
    // large as the screen: no tab takes the window past the screen's available area or moves it, a
    // window as large as the screen keeps its size, and New App gives the window back the size it
    // had without the case.
    void tabsKeepTheWindowOnTheScreen_data() { windowRows(); }
    void tabsKeepTheWindowOnTheScreen() {
        QFETCH(int, larger);
        QFETCH(bool, screenSized);
        useFont(larger);
        test::CaseWindowDatabase db(QStringLiteral("sqlite"));
        cases::CaseMgt& m = db.window;
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(showAt(m, screenSized));
        if (!screenSized) m.move(screen.center() - m.rect().center());
        test::Settle(&m);
        const QRect empty = m.frameGeometry();
        QVERIFY(screen.contains(empty));

        const qint64 caseId = db.rows.addCase(QStringLiteral("LP-2024-000118"), QStringLiteral("CASE_OPEN"));
        const qint64 applicantId = db.rows.addApplicant(caseId, QStringLiteral("Okafor"), QStringLiteral("Ada"));
        const qint64 base = db.rows.addBenefit(caseId, applicantId, schema::benefit::kTotalReinsurance, test::Amount("500000"));
        for (const qint64 contact : {5, 1, 3}) db.rows.addRequest(base, caseId, contact, QStringLiteral("REQUEST_SENT"), 1);
        // The child band's layout as delivered.
        QFile::copy(QStringLiteral(VANTREL_CASES_SOURCE "/delivered/dtbenefits.dte"), db.folder() + "/dtbenefits.dte");
        db.open(caseId, {applicantId});
        m.LoadCaseSpecificInfo();
        m.applicantTab().LoadApplicant();
        test::Settle(&m);
        const QList<int> tabs = {cases::kBenefitTab, cases::kContactsTab, cases::kResponseTab, cases::kMyCasesTab,
                                 cases::kApplicantTab};
        for (const int index : tabs) {
            // Entered as from My Cases, whose leaving writes nothing.
            m.mblnIgnoreTabClick = true;
            m.CaseTabs->setCurrentIndex(index);
            m.mblnIgnoreTabClick = false;
            int previous = index == cases::kMyCasesTab ? cases::kResponseTab : cases::kMyCasesTab;
            m.CaseTabs_Click(previous);
            test::Settle(&m);
            // The answers shown under their benefit.
            if (index == cases::kResponseTab) {
                m.responseTab().cmdExpand->click();
                test::Settle(&m);
            }
            QCOMPARE(m.CaseTabs->currentIndex(), index);
            shot(m.CaseTabs->tabText(index));
            const QString where = QStringLiteral("%1 tab: window %2 x %3 at %4,%5, without the case %6 x %7 at %8,%9")
                                      .arg(m.CaseTabs->tabText(index))
                                      .arg(m.frameGeometry().width()).arg(m.frameGeometry().height())
                                      .arg(m.frameGeometry().x()).arg(m.frameGeometry().y())
                                      .arg(empty.width()).arg(empty.height()).arg(empty.x()).arg(empty.y());
            QVERIFY2(screen.contains(m.frameGeometry()), qPrintable(where));
            QVERIFY2(m.frameGeometry().topLeft() == empty.topLeft(), qPrintable(where));
            if (screenSized) QVERIFY2(m.frameGeometry() == empty, qPrintable(where));
        }
        m.mblnIgnoreTabClick = true;
        m.CaseTabs->setCurrentIndex(cases::kResponseTab);
        m.mblnIgnoreTabClick = false;
        int previous = cases::kMyCasesTab;
        m.CaseTabs_Click(previous);
        test::Settle(&m);
        db.script.answer(Answer::No);  // New App: the case is not saved
        m.cmdNewApp_Click();
        test::Settle(&m);
        shot(QStringLiteral("new app"));
        QVERIFY2(m.frameGeometry() == empty, qPrintable(QStringLiteral("after New App %1 x %2 at %3,%4")
                                                            .arg(m.frameGeometry().width()).arg(m.frameGeometry().height())
                                                            .arg(m.frameGeometry().x()).arg(m.frameGeometry().y())));
        m.txtApplicationNum->clear();
        m.close();
    }
};

QTEST_MAIN(TestCasesScreen)
#include "tst_cases_screen.moc"
