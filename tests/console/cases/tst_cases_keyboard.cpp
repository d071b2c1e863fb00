#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include "CaseFlow.h"
#include "console/cases/CaseDocuments.h"
#include "console/cases/ResponseTab.h"

using namespace vantrel;
using namespace vantrel::test::flow;
using prompt::Answer;
using Col = cases::ContactsTab::ReinsurerColumn;

namespace {

// Keys go to the control that has the focus, as the keyboard sends them.
QWidget* focused() { return QApplication::focusWidget(); }
// Between two keys a user's event loop runs: what a box does on taking the focus is done before the next key.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(focused(), key, modifiers);
    QCoreApplication::processEvents();
}
void type(const QString& text) { QTest::keyClicks(focused(), text); }
QString nameOf(const QWidget* w) { return w ? w->objectName() + u'/' + QLatin1String(w->metaObject()->className()) : "none"; }

bool isMultiLine(const QWidget* w) { return qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w); }

// Tab (Shift+Tab going back) from control to control until the target has the focus. A multi-line
// box keeps its Tab, so the way must not lead through one.
bool tabTo(const QWidget* target, bool back = false) {
    for (int i = 0; i < 80 && focused() != target; ++i) {
        if (!focused() || isMultiLine(focused())) return false;
        press(back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
    }
    return focused() == target;
}
#define TAB_TO(...) QVERIFY2(tabTo(__VA_ARGS__), qPrintable("stopped at " + nameOf(focused())))

// Alt+Down opens the focused list; Down goes to the entry and Enter takes it.
bool choose(const QString& text) {
    auto* combo = qobject_cast<QComboBox*>(focused());
    if (!combo) return false;
    press(Qt::Key_Down, Qt::AltModifier);
    QWidget* popup = combo->view()->window();
    if (!QTest::qWaitFor([popup] { return popup->isVisible(); })) return false;
    // The offscreen screen activates windows late: the list's own activation comes before the keys,
    // and the case window is active again when the list has closed.
    static_cast<void>(QTest::qWaitFor([popup] { return QApplication::activeWindow() == popup; }, 500));
    press(Qt::Key_Home);
    for (int i = 0; i < combo->count() && combo->view()->currentIndex().data().toString() != text; ++i) press(Qt::Key_Down);
    press(Qt::Key_Return);
    if (!QTest::qWaitFor([popup] { return !popup->isVisible(); })) return false;
    if (QApplication::activeWindow() != combo->window()) {
        combo->window()->activateWindow();
        if (!QTest::qWaitForWindowActive(combo->window())) return false;
    }
    return focused() == combo && combo->currentText() == text;
}
#define CHOOSE(text) QVERIFY2(choose(text), qPrintable("could not choose " + QString(text) + " in " + nameOf(focused())))

// Up and Down in the focused list or grid until the row the test names is current.
bool arrowTo(const std::function<bool(const QModelIndex&)>& wanted) {
    for (int i = 0; i < 40; ++i) {
        auto* view = qobject_cast<QAbstractItemView*>(focused());
        if (!view) return false;
        if (view->currentIndex().isValid() && wanted(view->currentIndex())) return true;
        press(Qt::Key_Down);
    }
    return false;
}

// Alt and a letter: the mnemonic of a tab or a button; a button clicks a moment later.
void mnemonic(Qt::Key key) { press(key, Qt::AltModifier); }

}  // namespace

class TestCasesKeyboard : public QObject {
    Q_OBJECT

    QTemporaryDir files_;

    QString document() {
        const QString path = files_.filePath(QStringLiteral("aps.txt"));
        QFile f(path);
        if (!f.exists() && f.open(QIODevice::WriteOnly)) f.write("Attending physician's statement.\n");
        return path;
    }

    // The Contacts tab of the case shown, the grid focused with Tab from where the tab left it.
    static grid::GridModel* focusContactsGrid(Flow& f) {
        mnemonic(Qt::Key_C);
        if (f.w.CaseTabs->currentIndex() != cases::kContactsTab) return nullptr;
        if (!tabTo(f.contacts().dtReinsurers->bandView(0))) return nullptr;
        return f.contacts().dtReinsurers->model();
    }
    // Down the grid to the contact's row, then Space.
    static bool spaceOnContact(Flow& f, qint64 contactId) {
        const grid::GridModel* m = f.contacts().dtReinsurers->model();
        press(Qt::Key_Home);
        if (!arrowTo([m, contactId](const QModelIndex& i) {
                return m->cellValue(i.row(), Col::kReinsContactIDCol).toLongLong() == contactId;
            })) {
            return false;
        }
        press(Qt::Key_Space);
        return true;
    }

    // The Response tab's grid focused, the benefit's band opened with Right, and Down to the row of
    // the contact's answer.
    static bool arrowToAnswer(Flow& f, const QString& contactFirstName) {
        mnemonic(Qt::Key_P);
        cases::ResponseTab& r = f.w.responseTab();
        if (f.w.CaseTabs->currentIndex() != cases::kResponseTab || !tabTo(r.DataTable->bandView(0))) return false;
        press(Qt::Key_Right);
        press(Qt::Key_Down);
        grid::GridModel* m = r.DataTable->model();
        return arrowTo([m, contactFirstName](const QModelIndex& i) {
            return m->bandOf(i) > 0 && i.siblingAtColumn(15).data().toString() == contactFirstName;
        });
    }

    // The window active with the focus where a fresh one puts it: the window outlives each test.
    static bool begin(Flow& f) {
        if (!QTest::qWaitForWindowActive(&f.w)) return false;
        f.w.txtApplicationNum->setFocus();
        return focused() == f.w.txtApplicationNum;
    }

private slots:
    void initTestCase() { QVERIFY(files_.isValid()); }

    // "Send To" ticked and unticked with Space on the contact's row, whichever cell of it is
    // current; Submit then offers the case to the contacts ticked and to no other.
    void sendToTickedWithSpace_data() { test::AddEngineRows(); }
    void sendToTickedWithSpace() {
        QFETCH(QString, engine);
        Flow f(engine);
        QVERIFY(begin(f));
        f.storedCase(QStringLiteral("KB-1"));
        attachDocument(f);
        grid::GridModel* m = focusContactsGrid(f);
        QVERIFY(m);
        QVERIFY(f.contacts().dtReinsurers->model()->cellValue(f.contactRow(kPriya), Col::kSendToCol).toInt() != 0);
        QVERIFY(spaceOnContact(f, kJune));
        QCOMPARE(m->cellValue(f.contactRow(kJune), Col::kSendToCol).toInt(), 1);
        press(Qt::Key_Right);  // Right first, as a user may try: Space then unticks the row all the same
        press(Qt::Key_Space);
        QCOMPARE(m->cellValue(f.contactRow(kJune), Col::kSendToCol).toInt(), 0);
        press(Qt::Key_Space);
        QVERIFY(spaceOnContact(f, kPriya));
        QCOMPARE(m->cellValue(f.contactRow(kJune), Col::kSendToCol).toInt(), 1);
        QCOMPARE(m->cellValue(f.contactRow(kPriya), Col::kSendToCol).toInt(), 0);
        QCOMPARE(f.contacts().cboSpecificReinsurer->count(), 2);  // the ticked ones: Mara and June
        TAB_TO(f.contacts().cboUnder);
        CHOOSE(kUnderwriter);
        mnemonic(Qt::Key_U);
        QTRY_VERIFY(f.w.IsNoCaseLoaded());
        QVERIFY2(f.script.messages().isEmpty(), qPrintable(f.script.messages().join(" / ")));
        const auto contacts = [&f](const QString& sql) {
            return test::ColumnValues(f.db.connection().query(sql, {f.caseId}), 0);
        };
        const QStringList sent = {QString::number(kMara), QString::number(kJune)};
        QCOMPARE(contacts("SELECT DISTINCT ContactID FROM Request WHERE CaseID = ? AND Sent = 1 ORDER BY ContactID"), sent);
        QCOMPARE(f.count("Request", "CaseID = ? AND ContactID = ?", {f.caseId, kPriya}), 0);
        QCOMPARE(contacts("SELECT ContactID FROM XMLSendQueue WHERE ID = ? AND SendStatus = 'Pending' ORDER BY ContactID"), sent);
    }

    // An answer opened with Enter on its row (reached with the arrows), typed and saved.
    void answerOpenedWithEnter_data() { test::AddEngineRows(); }
    void answerOpenedWithEnter() {
        QFETCH(QString, engine);
        Flow f(engine);
        QVERIFY(begin(f));
        f.storedCase(QStringLiteral("KB-2"));
        attachDocument(f);
        f.clickTab(cases::kContactsTab);
        f.chooseUnderwriter();
        f.clickTab(cases::kResponseTab);
        f.clickTab(cases::kApplicantTab);
        QVERIFY2(f.script.messages().isEmpty(), qPrintable(f.script.messages().join(" / ")));
        QVERIFY(arrowToAnswer(f, QStringLiteral("Priya")));
        cases::ResponseTab& r = f.w.responseTab();
        press(Qt::Key_Return);
        QCOMPARE(r.txtFinalTime->text(), QStringLiteral("0"));  // the answer was copied into the editor
        TAB_TO(r.txtApprovedAmt);
        type(QStringLiteral("250000"));
        TAB_TO(r.txtResponseUserDefText);
        type(QStringLiteral("by keyboard"));
        TAB_TO(r.cmdResponseSave, true);
        press(Qt::Key_Space);
        QVERIFY2(f.script.messages().isEmpty(), qPrintable(f.script.messages().join(" / ")));
        const db::Recordset answer = f.db.connection().query(
            "SELECT ApprovedReinsuranceAmt, UserDefText FROM Response WHERE RequestID = "
            "(SELECT RequestID FROM Request WHERE CaseID = ? AND ContactID = ?)",
            {f.caseId, kPriya});
        QCOMPARE(answer.recordCount(), 1);
        QCOMPARE(Currency::fromVariant(answer.value("ApprovedReinsuranceAmt")), dollars(250000));
        QCOMPARE(answer.value("UserDefText").toString(), QStringLiteral("by keyboard"));
        QCOMPARE(f.count("Response", "CaseID = ? AND UserDefText = 'by keyboard'", {f.caseId}), 1);
    }

    // A whole case with the keyboard alone: typed, its document attached, submitted to the contacts
    // ticked, answered, placed and so closed; then the rows it left.
    void wholeCaseWithKeysAlone_data() { test::AddEngineRows(); }
    void wholeCaseWithKeysAlone() {
        QFETCH(QString, engine);
        Flow f(engine);
        cases::ApplicantTab& a = f.applicant();
        QVERIFY(begin(f));
        type(QStringLiteral("KB-100"));
        TAB_TO(f.w.txtTotalFaceAmt);
        type(QStringLiteral("500000"));
        TAB_TO(a.txtFirstName);
        type(QStringLiteral("Ada"));
        TAB_TO(a.txtlastname);
        type(QStringLiteral("Okafor"));
        press(Qt::Key_Tab);
        type(QStringLiteral("123456789"));
        press(Qt::Key_Tab);
        QCOMPARE(focused(), a.txtDOB);
        type(QStringLiteral("04121968"));
        TAB_TO(a.cboBirthState);
        CHOOSE(QStringLiteral("New York"));
        TAB_TO(a.lvImpairments);
        for (const char* impairment : {"Hypertension", "Asthma"}) {
            press(Qt::Key_Home);
            QVERIFY(arrowTo([impairment](const QModelIndex& i) { return i.data().toString() == QLatin1String(impairment); }));
            press(Qt::Key_Space);
        }
        f.script.chooseFiles({document()});
        mnemonic(Qt::Key_O);
        QTRY_COMPARE(a.documents().dtImage->model()->rowCount(), 1);

        mnemonic(Qt::Key_B);
        QVERIFY2(f.script.messages().isEmpty(), qPrintable(f.script.messages().join(" / ")));
        QCOMPARE(f.w.CaseTabs->currentIndex(), int(cases::kBenefitTab));
        QCOMPARE(focused(), f.benefit().txttotalreinsuranceamt);
        // The base amount is the face amount; a base row holds no rating until one is chosen.
        QCOMPARE(f.benefit().txttotalreinsuranceamt->value(), dollars(500000));
        QCOMPARE(f.benefit().cboCedingRating->currentText(), QString());

        grid::GridModel* m = focusContactsGrid(f);
        QVERIFY(m);
        QVERIFY(spaceOnContact(f, kJune));
        QVERIFY(spaceOnContact(f, kPriya));
        TAB_TO(f.contacts().cboCedingCo);
        CHOOSE(QStringLiteral("Sample Mutual Life Insurance Company"));
        TAB_TO(f.contacts().cboUnder);
        CHOOSE(kUnderwriter);
        mnemonic(Qt::Key_U);
        QTRY_VERIFY(f.w.IsNoCaseLoaded());
        QVERIFY2(f.script.messages().isEmpty(), qPrintable(f.script.messages().join(" / ")));
        const qint64 caseId =
            f.db.rows.scalar(QStringLiteral("SELECT CaseID FROM CedingCase WHERE ApplicationID = 'KB-100'")).toLongLong();

        // Opened again by its number and Enter, then answered on the Response tab.
        TAB_TO(f.w.txtApplicationNum);
        type(QStringLiteral("KB-100"));
        press(Qt::Key_Return);
        QTRY_COMPARE(f.w.plngCaseID(), QString::number(caseId));
        f.caseId = caseId;
        QVERIFY(arrowToAnswer(f, QStringLiteral("June")));
        press(Qt::Key_Return);
        cases::ResponseTab& r = f.w.responseTab();
        TAB_TO(r.cboReinsStatus);
        CHOOSE(QStringLiteral("APPROVED"));
        press(Qt::Key_Tab);
        QCOMPARE(focused(), r.txtApprovedAmt);
        type(QStringLiteral("500000"));
        press(Qt::Key_Tab);
        QCOMPARE(focused(), r.txtPlacedAmt);
        type(QStringLiteral("500000"));
        press(Qt::Key_Tab);
        QCOMPARE(focused(), r.txtResponseDate);
        type(QStringLiteral("12/01/2026"));
        TAB_TO(r.cmdResponseSave, true);
        press(Qt::Key_Space);
        QVERIFY2(f.script.messages().isEmpty(), qPrintable(f.script.messages().join(" / ")));
        // Leaving the tab places the case: fully placed, it closes.
        f.script.answer(Answer::Ok);
        mnemonic(Qt::Key_A);
        QCOMPARE(f.w.CaseTabs->currentIndex(), int(cases::kApplicantTab));
        QCOMPARE(f.script.messages(), QStringList{"Case has been placed.\r\nCase is now CLOSED."});
        QVERIFY(f.script.unexpected().isEmpty());

        const auto rows = [&f, caseId](const char* table, const QString& where) {
            return f.count(table, "CaseID = ? AND " + where, {caseId});
        };
        QCOMPARE(rows("CedingCase", "StatusCode = 'CASE_CLOSED' AND TotalFaceAmt = 500000"), 1);
        QCOMPARE(f.count("Applicant", "CaseID = ? AND FirstName = 'Ada' AND Surname = 'Okafor' AND NationalIdentifier = "
                         "'123-45-6789' AND BirthStateCode = 'NY' AND PrimaryFlag = 1",
                         {caseId}),
                 1);
        QCOMPARE(f.count("ApplicantImpairments", "ApplicantID IN (SELECT ApplicantID FROM Applicant WHERE CaseID = ?)", {caseId}), 2);
        QCOMPARE(rows("CaseImage", "FileName = 'aps.txt' AND Status = 'Pending'"), 1);
        QCOMPARE(rows("CedingCaseBenefit", "BenefitRefID = 4 AND ReinsuranceAmt = 500000 AND CedingCoRateID IS NULL"), 1);
        QCOMPARE(rows("CedingCaseBenefit", "1 = 1"), 1);
        QCOMPARE(test::ColumnValues(f.db.connection().query(
                                        "SELECT ContactID FROM Request WHERE CaseID = ? AND Sent = 1 ORDER BY ContactID", {caseId}),
                                    0),
                 (QStringList{QString::number(kMara), QString::number(kJune)}));
        QCOMPARE(f.count("Request", "CaseID = ? AND ContactID = ?", {caseId, kPriya}), 0);
        QCOMPARE(test::ColumnValues(f.db.connection().query("SELECT ContactID FROM XMLSendQueue WHERE ID = ? ORDER BY ContactID", {caseId}), 0),
                 (QStringList{QString::number(kMara), QString::number(kJune)}));
        const db::Recordset answer = f.db.connection().query(
            "SELECT r.ReinsurerStatusCode, r.StatusCode, r.ApprovedReinsuranceAmt, r.FirstResponseDate, r.LastResponseDate "
            "FROM Response r JOIN Request q ON q.RequestID = r.RequestID WHERE q.CaseID = ? AND q.ContactID = ?",
            {caseId, kJune});
        QCOMPARE(answer.recordCount(), 1);
        QCOMPARE(answer.value("ReinsurerStatusCode").toInt(), 2);
        QCOMPARE(answer.value("StatusCode").toString(), schema::case_status::kClosed);  // the case's close marks it
        QCOMPARE(Currency::fromVariant(answer.value("ApprovedReinsuranceAmt")), dollars(500000));
        QCOMPARE(db::Recordset::toDateTime(answer.value("FirstResponseDate")).date(), QDate(2026, 12, 1));
        QCOMPARE(db::Recordset::toDateTime(answer.value("LastResponseDate")).date(), QDate(2026, 12, 1));
        QCOMPARE(f.count("Placed", "ContactID = ? AND PlacedReinsuranceAmt = 500000 AND CedingCaseBenefitID IN "
                         "(SELECT CedingCaseBenefitID FROM CedingCaseBenefit WHERE CaseID = ?)",
                         {kJune, caseId}),
                 1);
        QCOMPARE(f.count("Placed", "ContactID = ? AND PlacedReinsuranceAmt = 0", {kMara}), 1);
    }
};

QTEST_MAIN(TestCasesKeyboard)
#include "tst_cases_keyboard.moc"
