/*
 * Tests the applicant tab of the single case window: its checks and their messages, its saves on
 * each engine, what a stopped save leaves behind, the opening of a case, and the documents frame
 * with its Browse, preview, locks, share paths and the reader's limits. Each test builds a World,
 * which gives it a fresh program database, prompts answered from a script and a user of level 2,
 * and then has NewCase type one valid applicant into the window. The window lives as long as the
 * program, so every test starts from that reset and never from what an earlier test left. A test
 * changes one thing, calls ValidateApplicantTab, CheckApplicantTab or SaveCase, then compares the
 * script's messages, the widgets and the stored rows. initTestCase shows the window once on a
 * delivered database without sample data and writes the sample files that later tests attach.
 */
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <sys/stat.h>
#include <functional>
#include <memory>

#include "console/cases/ApplicantTab.h"
#include "console/cases/CaseDocuments.h"
#include "console/cases/CaseMgt.h"
#include "console/cases/controls/CurrencyBox.h"
#include "console/data/Database.h"
#include "console/data/ReferenceLists.h"
#include "console/data/User.h"
#include "platform/grid/DataGrid.h"
#include "platform/os/Clock.h"
#include "platform/os/MountTable.h"
#include "platform/preview/DocumentPreview.h"
#include "platform/preview/PdfPages.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "shared/Geometry.h"
#include "shared/ProgramFolder.h"
#include "support/Controls.h"
#include "support/LockRecorder.h"
#include "support/PdfFixtures.h"
#include "support/PreviewChecks.h"
#include "support/ProgramDatabase.h"
#include "support/TextEntry.h"

using namespace vantrel;
using cases::ApplicantTab;
using cases::CaseDocuments;
using cases::CaseMgt;
using db::Currency;
using prompt::Icon;
using View = preview::DocumentPreview::View;

namespace {

// The one case window every test drives. Its widgets and case state carry over from test to test,
// which is why NewCase and World reset them.
CaseMgt& Window() { return CaseMgt::instance(); }
ApplicantTab& Tab() { return Window().applicantTab(); }
// The documents frame that the applicant tab holds; Browse, the grid and the preview all belong to
// it.
CaseDocuments& Docs() { return Tab().documents(); }
// The grid model is dereferenced as it comes, so the documents grid must already have its model
// when a test first calls this.
grid::GridModel& Grid() { return *Docs().dtImage->model(); }

template <typename T>
T* Find(const char* name) {
    // Looks up a control of the window by object name; the name is given as Latin-1 text.
    return test::Control<T>(Window(), QString::fromLatin1(name));
}

// An exclusive button group will not let its last checked button go, so exclusivity is switched
// off while every button is unchecked and switched on again afterwards. The group is left with no
// choice, which is the state the gender and smoking checks look for.
void untick(QRadioButton* button) {
    QButtonGroup* group = button->group();
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons()) b->setChecked(false);
    group->setExclusive(true);
}

// Whole dollars in Currency's scaled units: dollars(500000) is 500000 * Currency::kScale units, so
// the amount carries no cents.
Currency dollars(qint64 amount) { return Currency::fromUnits(amount * Currency::kScale); }

// A fresh, new case on the window with one valid applicant typed in. What the window's own
// initialisation fills (statuses, impairments, countries) is filled here where it is still empty.
void NewCase() {
    CaseMgt& w = Window();
    ApplicantTab& tab = Tab();
    // An empty case id and an applicant id of 0 make the window hold no stored case, so the next
    // save writes a new one.
    w.setPlngCaseID(QString());
    w.setMlngApplicantID(0);
    // These flags outlive a test on the window's case state, so each one is set here to the value
    // a fresh case has.
    w.caseState().mblnOriginal = true;
    w.caseState().mblnApplicantSaved = false;
    w.caseState().mblnValidationFailed = false;
    Window().caseState().mblnNewApplicant = false;
    Window().caseState().ClearApplicants();
    tab.txtNumberofApplicants0->clear();
    tab.txtReferTo->clear();
    // Clears the documents of the last test and turns the preview off; tests that want a preview
    // tick the box themselves.
    Docs().ClearDocuments();
    Docs().chkViewImage->setChecked(false);
    // The status list is filled only while it is empty, so repeated calls do not add the names
    // twice. A test that adds a status of its own must also take it away again.
    if (w.cboStatus->count() == 0) {
        db::Recordset rs = data::GetCedingStatusNames();
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) w.cboStatus->addItem(rs.value(0).toString());
    }
    w.SetComboValue(w.cboStatus, QStringLiteral("Open"));
    // The impairment and country lists are filled before ClearApplicantTab, so that the clearing
    // and the typing that follows work on full lists.
    tab.FillImpairmentList();
    w.PopulateCountryCombo(tab.cboBirthCountry, QStringLiteral("USA"));
    w.PopulateCountryCombo(tab.cboResidenceCountry, QStringLiteral("USA"));
    tab.ClearApplicantTab();
    w.txtApplicationNum->setText(QStringLiteral("APP-1001"));
    // A face amount of $500,000 that passes the amount checks.
    w.txtTotalFaceAmt->setValue(dollars(500000));
    tab.txtFirstName->setText(QStringLiteral("Ada"));
    tab.txtlastname->setText(QStringLiteral("Quill"));
    // The SSN is typed in its dashed form so that the SSN check passes and leaves the text as it
    // is.
    tab.txtSSN->setText(QStringLiteral("123-45-6789"));
    tab.txtDOB->setText(QStringLiteral("01/15/1970"));
    // States are chosen by code; the NY birth state and the NJ residence state are what the saving
    // tests later find stored.
    w.SetComboStateCode(tab.cboBirthState, QStringLiteral("NY"));
    w.SetComboStateCode(tab.cboResidenceState, QStringLiteral("NJ"));
}

void Tick(const QString& impairment, bool ticked = true) {
    // Looks for the exact text in the impairment list. The QCOMPARE fails the test unless exactly
    // one item matches, but it only leaves this helper, so the calling test goes on.
    const QList<QListWidgetItem*> items = Tab().lvImpairments->findItems(impairment, Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    items.first()->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void KeysBeyond32Bits(test::TestDatabase& t) {
    // Moves the next key of the case, applicant and image tables past 32 bits, so that a save
    // proves ids travel as 64-bit values. The next CaseID becomes 5000000000, above 4294967296.
    for (const char* table : {"CedingCase", "Applicant", "CaseImage"}) {
        // The table name is a const char*, so it is compared as a QByteArray to choose the key
        // column of that table.
        const QString key = table == QByteArray("CedingCase") ? "CaseID" : table == QByteArray("Applicant") ? "ApplicantID" : "ImageID";
        if (t.connection().dialect() == db::Dialect::SQLite) {
            // The sequence row may not exist yet, so it is deleted and inserted again rather than
            // updated. With seq at 4999999999, SQLite's AUTOINCREMENT hands out 5000000000 next.
            t.connection().executeRaw(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = '%1'").arg(table));
            t.connection().executeRaw(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES ('%1', 4999999999)").arg(table));
        } else {
            // Engines other than SQLite restart the identity column itself at 5000000000.
            t.connection().executeRaw(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 RESTART WITH 5000000000").arg(table, key));
        }
    }
}

// Every row of the case tables the tab writes, as text, to compare before and after.
QStringList Snapshot() {
    QStringList all;
    // Each query's rows are followed by a "--" marker, so a row that moves from one table to
    // another also changes the list.
    for (const char* sql : {"SELECT CaseID, ApplicationID, StatusCode, ReferredTo FROM CedingCase ORDER BY CaseID",
                            "SELECT ApplicantID, CaseID, FirstName, Surname, NationalIdentifier, PrimaryFlag FROM Applicant "
                            "ORDER BY ApplicantID",
                            "SELECT ApplicantID, ImpairmentID FROM ApplicantImpairments ORDER BY ApplicantID, ImpairmentID",
                            "SELECT ImageID, CaseID, Path, FileName, Status FROM CaseImage ORDER BY ImageID"}) {
        // Reads through the program's own data service, on the same connection the tab writes
        // with.
        const db::Recordset rs = data::OpenRecordset(QString::fromLatin1(sql));
        for (int r = 0; r < rs.recordCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < rs.fieldCount(); ++c) cells << rs.at(r, c).toString();
            all << cells.join(QLatin1Char('|'));
        }
        all << QStringLiteral("--");
    }
    return all;
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    // Creates the missing parent folders first, so a path below a subfolder can be written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // A failed open fails the test but only returns from this helper; the test goes on without the
    // file.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

void WritePdf(const QString& path) {
    QPdfWriter writer(path);
    // The painter is declared after the writer, so it is destroyed first, which ends the page and
    // finishes the PDF before the writer closes.
    QPainter painter(&writer);
    painter.drawText(100, 100, QStringLiteral("Attending physician's statement"));
}

}  // namespace

// One slot per behaviour of the applicant tab. The temporary folder holds the files attached by
// Browse, and shownOn_ keeps the database under the window from initTestCase to cleanupTestCase.
class TestCasesApplicant : public QObject {
    Q_OBJECT

    QTemporaryDir files_;
    // The window is first shown on a delivered database of the test's own, never on what the
    // program keeps in its folder: the form's places are checked with values that fit them.
    std::unique_ptr<test::ProgramDatabase> shownOn_;

    // A world of one test: the program's database, the prompts answered from a script, a user of level 2.
    struct World {
        // The database is built first, then the user is set, then NewCase types in the valid
        // applicant. The prompter scope installs the script only after both exist.
        explicit World(const QString& engine) : db(engine) {
            data::User user;
            user.UserName = QStringLiteral("uw");
            user.AccessLevel = 2;
            data::CurrentUser() = user;
            NewCase();
        }
        // shareDocumentStaysPendingOnEveryResave hands the documents frame a mount table that
        // lives on that test's stack, so the pointer is cleared before the table goes.
        ~World() { Docs().setMountTable(nullptr); }
        test::ProgramDatabase db;
        prompt::ScriptedPrompter script;
        // The scope is declared after the script it refers to, so it is destroyed first and never
        // outlives the script.
        prompt::ScopedPrompter scope{script};
    };

    // A path in the test's temporary folder; the files written by initTestCase are shared by all
    // tests.
    QString file(const QString& name) const { return files_.filePath(name); }

private slots:
    void cleanupTestCase() {
        // The window is hidden before its database goes, so nothing it shows reads from a closed
        // database.
        Window().hide();
        shownOn_.reset();
    }

    void initTestCase() {
        // Every attached file lives in this folder; without it no test can run.
        QVERIFY(files_.isValid());
        dbsetup::Options delivered = test::TestDatabase::sampleOptions();
        // The delivered setup without sample data, so the window's first showing fills its lists
        // from the delivered reference data only.
        delivered.sampleData = false;
        shownOn_ = std::make_unique<test::ProgramDatabase>(QStringLiteral("sqlite"), test::ProgramDatabase::Config::Delivered,
                                                           delivered);
        Window().show();
        Window().activateWindow();
        // An active window is needed for the focus checks in applicantChecks, which read
        // QApplication::focusWidget.
        QVERIFY(QTest::qWaitForWindowActive(&Window()));
        WriteFile(file("notes.txt"), "Applicant travels twice a year.\n");
        WritePdf(file("aps.pdf"));
        // A three-page TIFF from the fixtures folder, copied so every sample file sits in the one
        // folder.
        QVERIFY(QFile::copy(QStringLiteral(VANTREL_FIXTURES_DIR "/preview/scan-3pages.tif"), file("scan.tif")));
    }

    void controlsStandWhereTheTabPutsThem() {
        // The window's layout puts the documents frame at the foot of the tab; its height and left
        // edge are the tab's, its width at least the form's (its lists grow to their items).
        QGroupBox* documents = Find<QGroupBox>("fraAppInfo_1");
        // Twips turns the form's design units into pixels; the documents frame keeps its design
        // height and left edge exactly.
        QCOMPARE(documents->height(), shared::Twips(2295));
        // Only a lower bound on the width, since the frame may grow wider than the form's 5655.
        QVERIFY(documents->width() >= shared::Twips(5655));
        QCOMPARE(documents->x(), shared::Twips(120));
        // The applicant frame stands where the form has it, or right of a documents frame grown
        // wider, the window grown with it.
        const QRect info = Find<QGroupBox>("fraAppInfo_0")->geometry();
        // The applicant frame keeps its design size of 3495 by 5775 and its design top.
        QCOMPARE(info.size(), shared::Twips(5880, 375, 3495, 5775).size());
        QCOMPARE(info.top(), shared::Twips(375));
        // QRect::right is inclusive, so right() + 1 is the first pixel past the documents frame,
        // and 105 is the gap kept between the frames. If the frame stays at its design width, the
        // form's left edge of 5880 wins the max.
        QCOMPARE(info.left(), std::max(shared::Twips(5880), documents->geometry().right() + 1 + shared::Twips(105)));
        for (const char* name : {"dtImage", "lvImpairments", "txtReferTo", "lblApplicant_15", "lblApplicant_16", "cmdBrowse",
                                 "chkViewImage"}) {
            // Every named control of the documents frame must be a direct child of the frame, not
            // of the tab.
            QCOMPARE(Find<QWidget>(name)->parentWidget(), documents);
        }
        QCOMPARE(Find<QLabel>("lblApplicant_16")->text(), QStringLiteral("Impairments:"));
        QCOMPARE(Find<QLabel>("lblApplicant_15")->text(), QStringLiteral("Refer To:"));
        QCOMPARE(Find<QLabel>("lblApplicant_13")->text(), QStringLiteral("Selected Documents:"));
        // The short arrangement's rule holds for the design places: the grid ends above the labels,
        // the lists above the frame's lower line.
        QCOMPARE(Find<QWidget>("lvImpairments")->geometry().top(), shared::Twips(2295 - 735 - 45));
        QCOMPARE(Find<QLabel>("lblApplicant_16")->geometry().top(), shared::Twips(2295 - 735 - 45 - 225));
    }

    // The checks with messages, in their order: the first that fails speaks.
    void applicantChecks_data() {
        QTest::addColumn<QString>("breaks");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");
        // Empty means no box was emptied, so the date of birth must still read as it did before
        // the check.
        QTest::addColumn<QString>("emptied");  // the box emptied by the check
        // Empty means the focus stays on txtFirstName, where the test puts it before checking.
        QTest::addColumn<QString>("focus");    // the box given the focus
        const int info = int(Icon::Information), none = int(Icon::None);
        const QString face = "Please ensure you have the correct Total Face amount.";
        const QString ssn = "Please enter a valid SSN.";
        // The numbers in the row names give the order of the checks, since only the first failing
        // check speaks.
        QTest::newRow("1 application number") << "appnum" << "Please ensure you have the correct application number." << info << "" << "";
        // An amount of $0.00 and an empty box fail with the same message.
        QTest::newRow("2 face amount $0.00") << "face0" << face << info << "" << "";
        QTest::newRow("2 face amount empty") << "faceEmpty" << face << info << "" << "";
        QTest::newRow("3 first name") << "first" << "Please ensure you have the correct applicant's first name." << info << "" << "";
        QTest::newRow("4 last name") << "last" << "Please ensure you have the correct applicant's last name." << info << "" << "";
        // The SSN checks speak without an icon, unlike most other checks.
        QTest::newRow("5 SSN of ten") << "ssn10" << ssn << none << "" << "";
        QTest::newRow("5 SSN of nine with a dash") << "ssn9dash" << ssn << none << "" << "";
        QTest::newRow("5 SSN of eleven without a dash") << "ssn11" << ssn << none << "" << "";
        QTest::newRow("6 no date of birth") << "dobEmpty" << "Please ensure you have the correct applicant's date of birth." << info << "" << "";
        // The only rows that empty a box: an impossible date or a future date empties the date of
        // birth.
        QTest::newRow("7 date of birth not a date") << "dobBad" << "Please ensure you have a valid date of birth." << info << "txtDOB" << "";
        QTest::newRow("8 year 1899") << "dob1899" << "Please enter a valid 4 digit year for DOB." << none << "" << "";
        QTest::newRow("8 year of two digits") << "dobYY" << "Please enter a valid 4 digit year for DOB." << none << "" << "";
        QTest::newRow("9 born tomorrow") << "dobTomorrow" << "Date of birth cannot be in the future." << info << "txtDOB" << "";
        QTest::newRow("10 gender") << "gender" << "Please select a gender" << info << "" << "";
        QTest::newRow("11 smoking status") << "smoking" << "Please select a smoking status." << info << "" << "";
        QTest::newRow("12 US birth without state") << "birthState" << "Please ensure you have the correct birth state." << info << "" << "";
        QTest::newRow("12 Canadian birth without state") << "birthStateCAN" << "Please ensure you have the correct birth state." << info << "" << "";
        // A negative amount empties the face amount box and takes the focus there.
        QTest::newRow("13 negative face amount") << "faceNegative" << face << info << "txtTotalFaceAmt" << "txtTotalFaceAmt";
        QTest::newRow("14 no plan") << "plan" << "Please Choose a Product/Plan on the Applicant Tab." << info << "" << "";
        // With the first name and the plan both broken, only the earlier first-name check speaks.
        QTest::newRow("first of several failures") << "firstAndPlan" << "Please ensure you have the correct applicant's first name." << info << "" << "";
        // Rows with an empty message must pass, with no prompt and no failure flag.
        QTest::newRow("valid") << "" << "" << info << "" << "";
        QTest::newRow("born today") << "dobToday" << "" << info << "" << "";
        QTest::newRow("SSN of blanks") << "ssnBlank" << "" << info << "" << "";
        // Eleven characters with the dash anywhere are accepted; only nine characters with a dash
        // or ten or eleven without one are refused.
        QTest::newRow("SSN of eleven, dash anywhere") << "ssn11dash" << "" << info << "" << "";
        QTest::newRow("birth abroad needs no state") << "birthAbroad" << "" << info << "" << "";
    }
    void applicantChecks() {
        QFETCH(QString, breaks);
        QFETCH(QString, message);
        QFETCH(int, icon);
        QFETCH(QString, emptied);
        QFETCH(QString, focus);
        // A World per data row, so each row starts again from the valid applicant of NewCase.
        World world(QStringLiteral("sqlite"));
        CaseMgt& w = Window();
        ApplicantTab& tab = Tab();
        // One change per row, keyed by the "breaks" column; the empty key changes nothing, for the
        // rows that must pass.
        const QMap<QString, std::function<void()>> breakers = {
            {"appnum", [&] { w.txtApplicationNum->clear(); }},
            {"face0", [&] { w.txtTotalFaceAmt->setValue(Currency()); }},
            {"faceEmpty", [&] { w.txtTotalFaceAmt->setText(QString()); }},
            {"first", [&] { tab.txtFirstName->clear(); }},
            {"last", [&] { tab.txtlastname->clear(); }},
            {"ssn10", [&] { tab.txtSSN->setText("1234567890"); }},
            {"ssn9dash", [&] { tab.txtSSN->setText("1234-6789"); }},
            {"ssn11", [&] { tab.txtSSN->setText("12345678901"); }},
            {"dobEmpty", [&] { tab.txtDOB->clear(); }},
            {"dobBad", [&] { tab.txtDOB->setText("13/45/1970"); }},
            {"dob1899", [&] { tab.txtDOB->setText("12/31/1899"); }},
            {"dobYY", [&] { tab.txtDOB->setText("01/02/90"); }},
            {"dobTomorrow", [&] { tab.txtDOB->setText(os::Today().addDays(1).toString("MM/dd/yyyy")); }},
            {"dobToday", [&] { tab.txtDOB->setText(os::Today().toString("MM/dd/yyyy")); }},
            {"gender", [&] { untick(tab.optMale); }},
            {"smoking", [&] { untick(tab.optSmoker); }},
            {"birthState", [&] { tab.cboBirthState->setCurrentIndex(-1); }},
            {"birthStateCAN",
             [&] {
                 w.SetComboCountryCode(tab.cboBirthCountry, "CAN");
                 // Choosing a country by code does not run the country handler, so it is called
                 // here to rebuild the birth state list for Canada.
                 tab.cboBirthCountry_Click();
             }},
            {"birthAbroad",
             [&] {
                 w.SetComboCountryCode(tab.cboBirthCountry, "FRA");
                 tab.cboBirthCountry_Click();
             }},
            {"faceNegative", [&] { w.txtTotalFaceAmt->setText("-5000"); }},
            {"plan", [&] { tab.cboProductPlan->setCurrentIndex(-1); }},
            {"firstAndPlan",
             [&] {
                 tab.txtFirstName->clear();
                 tab.cboProductPlan->setCurrentIndex(-1);
             }},
            {"ssnBlank", [&] { tab.txtSSN->setText("   "); }},
            {"ssn11dash", [&] { tab.txtSSN->setText("123456789-0"); }},
            {"", [] {}},
        };
        // Applies the row's one change to the valid applicant.
        breakers.value(breaks)();
        // Kept so that rows which empty nothing can show the date of birth was left as typed.
        const QString dobBefore = tab.txtDOB->text();
        // A known focus before the check, so any move of the focus by the check can be seen.
        tab.txtFirstName->setFocus();
        tab.ValidateApplicantTab();

        // The failure flag is raised exactly when a message is expected.
        QCOMPARE(w.caseState().mblnValidationFailed, !message.isEmpty());
        QCOMPARE(world.script.messages(), message.isEmpty() ? QStringList() : QStringList{message});
        if (!message.isEmpty()) {
            // Only the first prompt is looked at; an expected message means the script holds
            // exactly that one.
            QCOMPARE(int(world.script.seen().first().icon), icon);
            QCOMPARE(world.script.seen().first().title, shared::ProgramTitle());
        }
        if (emptied == "txtDOB") {
            // An emptied masked box still shows its slashes, so they are removed before comparing
            // with empty; the first ten characters of the mask must be the tab's own date mask
            // again.
            QCOMPARE(tab.txtDOB->text().remove('/').trimmed(), QString());
            QCOMPARE(tab.txtDOB->inputMask().left(10), QString::fromLatin1(ApplicantTab::kDobMask));
        } else if (emptied == "txtTotalFaceAmt") {
            QCOMPARE(w.txtTotalFaceAmt->text(), QString());
        } else {
            QCOMPARE(tab.txtDOB->text(), dobBefore);
        }
        QWidget* focused = QApplication::focusWidget();
        // With no widget focused, the empty name is compared, which no row expects.
        QCOMPARE(focused ? focused->objectName() : QString(), focus.isEmpty() ? QStringLiteral("txtFirstName") : focus);
    }

    // Nine digits take the dashed form; other SSN texts stay as typed.
    void ssnTakesItsDashedForm_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("nine digits") << "123456789" << "123-45-6789";
        // Blanks around nine digits are dropped before the dashes are put in.
        QTest::newRow("nine digits within blanks") << "  123456789 " << "123-45-6789";
        QTest::newRow("eleven with dashes") << "123-45-6789" << "123-45-6789";
        QTest::newRow("empty") << "" << "";
    }
    void ssnTakesItsDashedForm() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        World world(QStringLiteral("sqlite"));
        Tab().txtSSN->setText(typed);
        // The full check rewrites a valid SSN; the quiet check below leaves it as typed.
        Tab().ValidateApplicantTab();
        QVERIFY(!Window().caseState().mblnValidationFailed);
        QCOMPARE(Tab().txtSSN->text(), shown);
    }

    // The checks without messages, as Submit runs them.
    void quietChecks_data() {
        QTest::addColumn<QString>("typedSsn");
        QTest::addColumn<QString>("typedDob");
        QTest::addColumn<bool>("faceZero");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("dobAfter");
        // Any SSN text passes quietly, even two digits.
        QTest::newRow("any SSN text") << "12" << "01/15/1970" << false << false << QStringList() << "01/15/1970";
        QTest::newRow("an amount of $0.00") << "" << "01/15/1970" << true << false << QStringList() << "01/15/1970";
        // The year check still speaks in the quiet run: its message is expected here.
        QTest::newRow("year 1899 still speaks") << "" << "12/31/1899" << false << true
                                                 << QStringList{"Please enter a valid 4 digit year for DOB."} << "12/31/1899";
        // A date that cannot be a date fails the quiet run with no message and stays in the box.
        QTest::newRow("a bad date stays") << "" << "13/45/1970" << false << true << QStringList() << "13/45/1970";
        // An empty date typed into the masked box reads back as "//", and that fails quietly too.
        QTest::newRow("a mask alone is no date") << "" << "" << false << true << QStringList() << "//";
    }
    void quietChecks() {
        QFETCH(QString, typedSsn);
        QFETCH(QString, typedDob);
        QFETCH(bool, faceZero);
        QFETCH(bool, failed);
        QFETCH(QStringList, messages);
        QFETCH(QString, dobAfter);
        World world(QStringLiteral("sqlite"));
        Tab().txtSSN->setText(typedSsn);
        Tab().txtDOB->setText(typedDob);
        if (faceZero) Window().txtTotalFaceAmt->setValue(Currency());
        // The quiet checks, as Submit runs them.
        Tab().CheckApplicantTab();
        QCOMPARE(Window().caseState().mblnValidationFailed, failed);
        QCOMPARE(world.script.messages(), messages);
        // Neither the SSN nor the date of birth is rewritten by the quiet run.
        QCOMPARE(Tab().txtSSN->text(), typedSsn);
        QCOMPARE(Tab().txtDOB->text(), dobAfter);
    }

    // Names pasted into the applicant's boxes are stored as whole characters, the same bytes on
    // both engines: a limit never keeps half of a pair or a letter without its mark, and what XML
    // cannot carry (U+0000 above all) never reaches the database.
    void pastedTextIsStoredWhole_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("stored");
        // One code point outside the Basic Multilingual Plane, so two UTF-16 units in a QString.
        const QString grin = QString::fromUcs4(U"\U0001F600");
        // Two regional indicator code points that together form one flag.
        const QString flag = QString::fromUcs4(U"\U0001F1E9\U0001F1EA");
        for (const QString& e : test::Engines()) {
            // One 'a' and 30 emoji make 31 characters but 61 UTF-16 units; counted as characters
            // they fit the limit of 50 and are stored whole.
            test::EngineRow(e, "31 characters of 61 units fit in 50") << "txtlastname" << "Surname" << "a" + grin.repeated(30)
                                                                       << "a" + grin.repeated(30);
            // 60 emoji are cut to exactly 50 whole ones, never to 25 emoji counted as 50 units.
            test::EngineRow(e, "60 emoji cut to 50") << "txtlastname" << "Surname" << grin.repeated(60) << grin.repeated(50);
            // 49 letters, an 'e' and a combining acute make 51 code points. Cutting at 50 would
            // keep the 'e' without its mark, so the 'e' goes too and 49 letters remain.
            test::EngineRow(e, "a mark beyond the limit takes its letter")
                << "txtlastname" << "Surname" << QString(49, 'a') + QString::fromUtf8("e\u0301") << QString(49, 'a');
            // 49 letters and the two-code-point flag: the flag would be cut in half, so it goes
            // whole.
            test::EngineRow(e, "a flag beyond the limit goes whole")
                << "txtlastname" << "Surname" << QString(49, 'a') + flag << QString(49, 'a');
            // The NUL is dropped and the letters on either side join up.
            test::EngineRow(e, "U+0000 in a name") << "txtlastname" << "Surname" << QString::fromUtf8("M\u00fcl") + QChar(0) + "ler"
                                                    << QString::fromUtf8("M\u00fcller");
            // Tabs and line breaks at either end go, each run inside becomes one space, and the
            // bell character leaves nothing behind.
            test::EngineRow(e, "line breaks and tabs in one line")
                << "txtOccupation" << "Occupation" << "\tAirline\r\npilot\t\a(retired)\n" << "Airline pilot (retired)";
            // The controls between "Pi" and "lot" leave one space; the trailing control, the lone
            // high surrogate and U+FFFE leave nothing.
            test::EngineRow(e, "controls and a lone half of a pair")
                << "txtOccupation" << "Occupation" << QString("Pi") + QChar(0x7F) + QChar(0x85) + "lot" + QChar(0x01) + QChar(0xD83D) + QChar(0xFFFE)
                << "Pi lot";
        }
    }
    void pastedTextIsStoredWhole() {
        QFETCH(QString, engine);
        QFETCH(QString, box);
        QFETCH(QString, column);
        QFETCH(QString, pasted);
        QFETCH(QString, stored);
        World world(engine);
        // Brings the applicant tab to the front, with mblnIgnoreTabClick set only for the switch.
        if (Window().CaseTabs->currentIndex() != cases::kApplicantTab) {
            Window().mblnIgnoreTabClick = true;
            Window().CaseTabs->setCurrentIndex(cases::kApplicantTab);
            Window().mblnIgnoreTabClick = false;
        }
        auto* target = Find<QLineEdit>(qPrintable(box));
        target->clear();
        // The paste goes through the clipboard into the box, as a user's paste would.
        QVERIFY(test::PasteInto(target, pasted));
        QVERIFY(Tab().SaveCase());
        QCOMPARE(world.script.messages(), QStringList());
        // Reads the raw bytes stored for the newest case; they are compared as hex so that both
        // engines must hold the same UTF-8 bytes.
        const QByteArray bytes = test::StoredBytes(world.db.connection(), "Applicant", column, "CaseID = ?",
                                                   {world.db.rows.scalar("SELECT MAX(CaseID) FROM CedingCase")});
        QCOMPARE(bytes.toHex(' '), stored.toUtf8().toHex(' '));
        // The box is left showing exactly what was stored.
        QCOMPARE(target->text(), stored);
    }

    // A birth abroad: the state list is off and shows "n/a", and no state is stored.
    void birthCountryOutsideNorthAmerica_data() { test::AddEngineRows(); }
    void birthCountryOutsideNorthAmerica() {
        QFETCH(QString, engine);
        World world(engine);
        CaseMgt& w = Window();
        ApplicantTab& tab = Tab();
        // Choosing France turns the birth state list off and leaves it with nothing chosen.
        w.SetComboCountryCode(tab.cboBirthCountry, "FRA");
        QVERIFY(!tab.cboBirthState->isEnabled());
        QCOMPARE(tab.cboBirthState->placeholderText(), QStringLiteral("n/a"));
        QCOMPARE(tab.cboBirthState->currentIndex(), -1);
        // A birth abroad passes the birth state check although no state is chosen.
        tab.ValidateApplicantTab();
        QVERIFY(!w.caseState().mblnValidationFailed);
        QVERIFY(tab.SaveCase());
        QCOMPARE(world.db.rows.scalar("SELECT BirthCountryCode FROM Applicant").toString(), QStringLiteral("FRA"));
        // No birth state is stored, while the residence state, in the USA, still is.
        QCOMPARE(world.db.rows.scalar("SELECT BirthStateCode FROM Applicant").toString(), QString());
        QCOMPARE(world.db.rows.scalar("SELECT ResidenceStateCode FROM Applicant").toString(), QStringLiteral("NJ"));

        // Back home: the list is on again and built for the country, nothing chosen.
        w.SetComboCountryCode(tab.cboBirthCountry, "CAN");
        // Back in Canada the list is on again and built anew, with nothing chosen.
        QVERIFY(tab.cboBirthState->isEnabled());
        QCOMPARE(tab.cboBirthState->currentIndex(), -1);
        QVERIFY(tab.cboBirthState->findText("Ontario") >= 0);
        // The list holds Canada's provinces and not the US states it held before.
        QCOMPARE(tab.cboBirthState->findText("New York"), -1);
        // Choosing the same country again keeps the state chosen in between; the residence list is
        // built anew and loses its choice.
        w.SetComboStateCode(tab.cboBirthState, "ON");
        // Emitting activated with the current index is the user choosing the same country again;
        // the birth state chosen in between survives.
        tab.cboBirthCountry->activated(tab.cboBirthCountry->currentIndex());
        QCOMPARE(w.GetStateCodeFromCombo(tab.cboBirthState), QStringLiteral("ON"));
        // The same for the residence country rebuilds its state list, so its NJ choice is lost.
        tab.cboResidenceCountry->activated(tab.cboResidenceCountry->currentIndex());
        QCOMPARE(tab.cboResidenceState->currentIndex(), -1);
    }

    // A new case with two applicants: exactly the rows the tab writes.
    void newCaseWithTwoApplicants_data() { test::AddEngineRows(); }
    void newCaseWithTwoApplicants() {
        QFETCH(QString, engine);
        World world(engine);
        // Both new keys must be beyond 32 bits for the checks after the save.
        KeysBeyond32Bits(world.db);
        CaseMgt& w = Window();
        ApplicantTab& tab = Tab();
        test::CaseFixture& rows = world.db.rows;
        // The script will answer Browse with two files. The second is written before Browse, so it
        // is accepted, and removed before the save, so it is missing when the save looks for it.
        world.script.chooseFiles({file("aps.pdf"), file("gone-later.txt")});
        WriteFile(file("gone-later.txt"), "x");
        Docs().cmdBrowse_Click();
        QFile::remove(file("gone-later.txt"));
        Tick("Hypertension");
        Tick("Diabetes Mellitus Type 2");
        // An apostrophe in the value, stored as typed.
        tab.txtReferTo->setText("Dr. O'Neil");
        tab.txtOccupation->setText("Pilot");
        tab.optSmoker->setChecked(true);

        QVERIFY(tab.SaveCase());
        const qint64 caseId = w.plngCaseID().toLongLong();
        const qint64 first = w.mlngApplicantID();
        // Both ids came out of the raised sequences, so they went through the save as 64-bit
        // values.
        QVERIFY(caseId > 4999999999LL);
        QVERIFY(first > 4999999999LL);
        QVERIFY(w.caseState().mblnApplicantSaved);
        // What the caller of the save does, then what "A&dditional Applicants" does after it.
        w.caseState().mblnOriginal = false;
        tab.ClearApplicantTab();
        Window().caseState().mblnNewApplicant = true;
        // The second applicant is not primary, has no SSN, and is female.
        tab.optPrimary->setChecked(false);
        tab.txtFirstName->setText("Ben");
        tab.txtlastname->setText("Quill");
        tab.txtDOB->setText("03/04/1972");
        tab.optFemale->setChecked(true);
        tab.cboProductPlan->setCurrentIndex(tab.cboProductPlan->findText("Sample Universal Life"));
        Tick("Stroke / TIA");
        // Cleared so that the next save inserts the second applicant instead of updating the
        // first.
        w.caseState().mblnApplicantSaved = false;
        QVERIFY(tab.SaveCase());
        const qint64 second = w.mlngApplicantID();
        QVERIFY(second != first);
        // The script saw no prompt it had not been told to expect.
        QVERIFY(world.script.unexpected().isEmpty());
        QCOMPARE(world.script.messages(), QStringList());

        QCOMPARE(rows.count("CedingCase"), 1);
        QCOMPARE(rows.scalar("SELECT ApplicationID FROM CedingCase").toString(), QStringLiteral("APP-1001"));
        // The status stored for the saved case is CASE_INCOMPLETE, although the combo shows
        // "Open".
        QCOMPARE(rows.scalar("SELECT StatusCode FROM CedingCase").toString(), QStringLiteral("CASE_INCOMPLETE"));
        QCOMPARE(rows.scalar("SELECT ReferredTo FROM CedingCase").toString(), QStringLiteral("Dr. O'Neil"));
        QCOMPARE(test::ColumnValues(data::OpenRecordset("SELECT ApplicantID, CaseID, FirstName, Surname, NationalIdentifier, "
                                                        "Gender, SmokeFlag, PrimaryFlag, Occupation FROM Applicant ORDER BY ApplicantID"),
                                    "FirstName"),
                 (QStringList{"Ada", "Ben"}));
        QCOMPARE(rows.count("Applicant", "CaseID = ?", {caseId}), 2);
        // The first applicant: primary, gender 1, smoker, dashed SSN and the occupation typed.
        QCOMPARE(rows.count("Applicant", "ApplicantID = ? AND PrimaryFlag = 1 AND Gender = 1 AND SmokeFlag = 1 AND "
                                         "NationalIdentifier = '123-45-6789' AND Occupation = 'Pilot'", {first}), 1);
        // The second: not primary, gender 0 from optFemale, not a smoker, and an empty national
        // identifier since no SSN was typed.
        QCOMPARE(rows.count("Applicant", "ApplicantID = ? AND PrimaryFlag = 0 AND Gender = 0 AND SmokeFlag = 0 AND "
                                         "NationalIdentifier = ''", {second}), 1);
        QCOMPARE(rows.scalar("SELECT PlanName FROM Plans INNER JOIN Applicant ON Plans.PlanID = Applicant.ProductPlan "
                             "WHERE ApplicantID = ?", {second}).toString(), QStringLiteral("Sample Universal Life"));
        // The date typed as 01/15/1970 is stored as 15 January 1970.
        QCOMPARE(db::Recordset::toDateTime(rows.scalar("SELECT DOB FROM Applicant WHERE ApplicantID = ?", {first})).date(),
                 QDate(1970, 1, 15));
        // Three impairment rows across both applicants, in order; one of them is the second
        // applicant's single tick.
        QCOMPARE(test::ColumnValues(data::OpenRecordset("SELECT ApplicantID, ImpairmentID FROM ApplicantImpairments "
                                                        "ORDER BY ApplicantID, ImpairmentID"),
                                    "ImpairmentID"),
                 (QStringList{"1", "3", "10"}));
        QCOMPARE(rows.count("ApplicantImpairments", "ApplicantID = ?", {second}), 1);
        // The documents were written with the case, not again with the additional applicant; a file
        // gone by the save is kept back.
        QCOMPARE(test::ColumnValues(data::OpenRecordset("SELECT FileName, Status, OriginalFlag FROM CaseImage ORDER BY ImageID"),
                                    "Status"),
                 (QStringList{"Pending", "Hold"}));
        // Both documents are stored as originals with the temporary folder, slash included, as
        // their path.
        QCOMPARE(rows.count("CaseImage", "CaseID = ? AND OriginalFlag = 1 AND Path = ?", {caseId, files_.path() + "/"}), 2);
        QCOMPARE(rows.count("CedingCaseBenefit"), 0);
        // The list holds both applicants: the first at index 0, and the current row points at the
        // second.
        QCOMPARE(Window().caseState().lstAllIDs.size(), 2);
        QCOMPARE(QString::number(Window().caseState().lstAllIDs.at(0)), QString::number(first));
        QCOMPARE(QString::number(Window().caseState().lstAllIDs.value(Window().caseState().lstAllIDsRow)), QString::number(second));
        QCOMPARE(Find<QLineEdit>("txtNumberofApplicants_0")->text(), QStringLiteral("2"));
        QVERIFY(w.caseState().mblnApplicantSaved);
        // The save cleared the new-applicant flag it had been given.
        QVERIFY(!Window().caseState().mblnNewApplicant);

        QCOMPARE(rows.count("Applicant", "BirthCountryCode = 'USA' AND BirthStateCode = 'NY' AND ResidenceCountryCode = "
                                         "'USA' AND ResidenceStateCode = 'NJ' AND ApplicantID = ?", {first}), 1);

        // Saving the second again updates it and writes the documents once more, no more.
        tab.txtMiddleName->setText("J");
        QVERIFY(tab.SaveCase());
        QCOMPARE(rows.count("Applicant"), 2);
        QCOMPARE(rows.count("Applicant", "MiddleName = 'J' AND ApplicantID = ?", {second}), 1);
        // Still two image rows: the documents rewritten by this save replace, rather than add to,
        // the stored ones.
        QCOMPARE(rows.count("CaseImage"), 2);
        QCOMPARE(rows.count("ApplicantImpairments"), 3);
    }

    // A save that stops writes nothing, says why, and leaves the tab as typed.
    void stoppedSaveWritesNothing_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("stop");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");
        for (const QString& e : test::Engines()) {
            // Every stop that ends the save with a failure speaks with the critical icon.
            test::EngineRow(e, "status no status name") << "status" << "Failure to create a new case record" << int(Icon::Critical);
            test::EngineRow(e, "plan no plan") << "plan" << "Failure to insert new applicant information." << int(Icon::Critical);
            test::EngineRow(e, "impairment row fails")
                << "impairment" << "Failure to insert selected impairments for this applicant." << int(Icon::Critical);
            test::EngineRow(e, "document row fails") << "document" << "Failure to insert images" << int(Icon::Critical);
            test::EngineRow(e, "applicant update fails")
                << "update" << "Failure to properly update applicant's data to the database." << int(Icon::Critical);
            // The engine's message says why.
            test::EngineRow(e, "impairments cannot be removed")
                << "impairments kept" << "Failure to update Impairments\r\n\r\nforced failure" << int(Icon::Critical);
            // A duplicate is refused with the information icon, not as a failure.
            test::EngineRow(e, "duplicate applicant")
                << "duplicate"
                << "This applicant is not saved: an applicant of this case has the same first name, birth state and SSN."
                << int(Icon::Information);
        }
    }
    void stoppedSaveWritesNothing() {
        QFETCH(QString, engine);
        QFETCH(QString, stop);
        QFETCH(QString, message);
        QFETCH(int, icon);
        World world(engine);
        CaseMgt& w = Window();
        ApplicantTab& tab = Tab();
        Tick("Hypertension");
        world.script.chooseFiles({file("aps.pdf")});
        Docs().cmdBrowse_Click();
        // These three stops need a stored case with one applicant first; then a second save runs
        // as for an added applicant.
        if (stop == "duplicate" || stop == "update" || stop == "impairments kept") {
            // A stored case with one applicant, then a second one typed in like the first.
            QVERIFY(tab.SaveCase());
            w.caseState().mblnOriginal = false;
            // Only the duplicate row marks a new applicant, so its save tries to insert a second
            // one with the same first name, birth state and SSN.
            if (stop == "duplicate") Window().caseState().mblnNewApplicant = true;
            w.caseState().mblnApplicantSaved = false;
        }
        // A status that is not among the stored status names; the comma runs both calls under the
        // one if.
        if (stop == "status") w.cboStatus->addItem("No Such Status"), w.cboStatus->setCurrentIndex(w.cboStatus->count() - 1);
        // A plan name that matches no stored plan.
        if (stop == "plan") tab.cboProductPlan->addItem("Withdrawn Plan"), tab.cboProductPlan->setCurrentIndex(tab.cboProductPlan->count() - 1);
        // The test database fails each INSERT into ApplicantImpairments from here on.
        if (stop == "impairment") test::ForceFailureOn(world.db, "ApplicantImpairments", "INSERT");
        if (stop == "impairments kept") test::ForceFailureOn(world.db, "ApplicantImpairments", "DELETE");
        // The update row fails the Applicant UPDATE; the document row fails the CaseImage INSERT.
        if (stop == "document" || stop == "update") test::ForceFailureOn(world.db, stop == "update" ? "Applicant" : "CaseImage",
                                                                          stop == "update" ? "UPDATE" : "INSERT");
        // What the database and the window hold before the save that will stop.
        const QStringList before = Snapshot();
        const QString caseBefore = w.plngCaseID();
        const qint64 applicantBefore = w.mlngApplicantID();
        const int listBefore = Window().caseState().lstAllIDs.size();
        // The count box is set to the list's size, so any change to it by the stopped save can be
        // seen.
        tab.txtNumberofApplicants0->setText(QString::number(listBefore));

        QVERIFY(!tab.SaveCase());
        // The status added above is removed again, since the combo outlives this test and NewCase
        // only fills it when it is empty.
        if (stop == "status") w.cboStatus->removeItem(w.cboStatus->count() - 1);

        QCOMPARE(world.script.messages(), QStringList{message});
        QCOMPARE(int(world.script.seen().last().icon), icon);
        // The database is exactly as it was: a stopped save leaves no partial rows.
        QCOMPARE(Snapshot(), before);
        QCOMPARE(w.plngCaseID(), caseBefore);
        QCOMPARE(w.mlngApplicantID(), applicantBefore);
        QCOMPARE(Window().caseState().lstAllIDs.size(), listBefore);
        QCOMPARE(tab.txtNumberofApplicants0->text(), QString::number(listBefore));
        QVERIFY(!w.caseState().mblnApplicantSaved);
        QCOMPARE(Window().caseState().mblnNewApplicant, stop == "duplicate");
        // The typed applicant stays in the boxes to be corrected and saved again.
        QCOMPARE(tab.txtFirstName->text(), QStringLiteral("Ada"));
        // The attached document also stays in the grid.
        QCOMPARE(Grid().rowCount(), 1);
        // A stop during a new case's first save leaves no case row at all.
        if (stop == "status" || stop == "plan" || stop == "impairment" || stop == "document") {
            QCOMPARE(world.db.rows.count("CedingCase"), 0);
        }
    }

    // The server ends the save as a deadlock once, inside the impairments' insert that the data
    // service catches: the whole save runs again before anyone is told, and is stored once.
    void saveCrossedOnceIsRunAgain() {
        // Runs only where the PostgreSQL engine is configured.
        if (!test::Engines().contains(QStringLiteral("postgresql"))) QSKIP("needs PostgreSQL (VANTREL_TEST_PG)");
        World world(QStringLiteral("postgresql"));
        auto& c = world.db.connection();
        // The sequence counts the trigger's calls. 40P01 is PostgreSQL's SQLSTATE for a deadlock,
        // and it is raised on the first call only.
        c.executeRaw("CREATE SEQUENCE crossed_once");
        c.executeRaw("CREATE FUNCTION crossed_once() RETURNS trigger AS $$ BEGIN IF nextval('crossed_once') = 1 THEN "
                     "RAISE EXCEPTION 'deadlock detected' USING ERRCODE = '40P01'; END IF; RETURN NEW; END; $$ LANGUAGE plpgsql");
        c.executeRaw("CREATE TRIGGER crossed_once BEFORE INSERT ON ApplicantImpairments FOR EACH ROW EXECUTE FUNCTION crossed_once()");
        Tick("Hypertension");
        world.script.chooseFiles({file("aps.pdf")});
        Docs().cmdBrowse_Click();
        // The save succeeds, with no message about the deadlock it met.
        QVERIFY(Tab().SaveCase());
        QVERIFY2(world.script.messages().isEmpty(), qPrintable(world.script.messages().join(u'\n')));
        QCOMPARE(world.db.rows.count("CedingCase"), 1);
        QCOMPARE(world.db.rows.count("Applicant"), 1);
        QCOMPARE(world.db.rows.count("ApplicantImpairments"), 1);
        // Two calls in all: one that raised, and one from the save run again. With one impairment
        // ticked, a second row would have made a third call.
        QCOMPARE(c.query("SELECT last_value FROM crossed_once").value(0).toInt(), 2);
        // The window's case id is that of the single stored case.
        QCOMPARE(Window().plngCaseID(), world.db.rows.scalar("SELECT CaseID FROM CedingCase").toString());
    }

    // Opening a case: the list in database order, the primary applicant shown, the moves.
    void openingACase_data() { test::AddEngineRows(); }
    void openingACase() {
        QFETCH(QString, engine);
        World world(engine);
        test::CaseFixture& rows = world.db.rows;
        CaseMgt& w = Window();
        ApplicantTab& tab = Tab();
        const qint64 caseId = rows.addCase("APP-77");
        // Three applicants in database order; only Bob, the second, is primary.
        const qint64 a = rows.addApplicant(caseId, "First", "Ann", false);
        const qint64 b = rows.addApplicant(caseId, "Second", "Bob", true);
        const qint64 c = rows.addApplicant(caseId, "Third", "Cy", false);
        // Ticks, for Bob, the impairment the list shows below as "Diabetes Mellitus Type 1".
        rows.addImpairment(b, 2);
        // Gender 0 shows as female, SmokeFlag 1 as smoker, a ProductPlan of 0 as no plan chosen.
        world.db.connection().execute("UPDATE Applicant SET Gender = 0, SmokeFlag = 1, ProductPlan = 0, "
                                      "DOB = ? WHERE ApplicantID = ?", {QDate(1961, 2, 3).startOfDay(), b});
        // A held document on a network path.
        rows.addImage(caseId, "//fileserver/underwriting/", "held.pdf", "Hold");
        qint64 id = caseId;
        // The case id is passed through a variable of its own.
        w.ReceiveCaseID(id);
        QCOMPARE(w.plngCaseID(), QString::number(caseId));
        // A case opened from the database is not original.
        QVERIFY(!w.caseState().mblnOriginal);
        QCOMPARE(Window().caseState().lstAllIDs.size(), 3);
        // The list row stays at 0 while the primary applicant, Bob at index 1, is shown.
        QCOMPARE(Window().caseState().lstAllIDsRow, 0);
        QCOMPARE(w.mlngApplicantID(), b);
        QCOMPARE(tab.txtFirstName->text(), QStringLiteral("Bob"));
        QCOMPARE(tab.txtDOB->text(), QStringLiteral("02/03/1961"));
        // A stored date is shown without the input mask.
        QCOMPARE(tab.txtDOB->inputMask(), QString());
        QVERIFY(tab.optFemale->isChecked());
        QVERIFY(tab.optSmoker->isChecked());
        QVERIFY(tab.optPrimary->isChecked());
        QCOMPARE(tab.cboProductPlan->currentText(), QString());
        QCOMPARE(tab.lvImpairments->findItems("Diabetes Mellitus Type 1", Qt::MatchExactly).first()->checkState(), Qt::Checked);
        QCOMPARE(tab.lvImpairments->findItems("Hypertension", Qt::MatchExactly).first()->checkState(), Qt::Unchecked);
        QCOMPARE(Find<QLineEdit>("txtNumberofApplicants_0")->text(), QStringLiteral("3"));
        // At row 0 only the move forward is on.
        QVERIFY(!tab.cmdMovePrevious->isEnabled());
        QVERIFY(tab.cmdMoveNext->isEnabled());
        // The stored document: held, so not ticked to send; stored original.
        QCOMPARE(Grid().rowCount(), 1);
        // A held document is not ticked to send.
        QCOMPARE(Grid().cellValue(0, CaseDocuments::kOkToSend).toBool(), false);
        QCOMPARE(Grid().cellValue(0, CaseDocuments::kStatus).toString(), QStringLiteral("Hold"));

        // A reader moves without a save: ">" shows the second entry, which is the primary again.
        data::CurrentUser().AccessLevel = 4;
        // The row goes from 0 to 1, which is Bob, the applicant already shown.
        tab.cmdMoveNext_Click();
        QCOMPARE(Window().caseState().lstAllIDsRow, 1);
        QCOMPARE(w.mlngApplicantID(), b);
        tab.cmdMoveNext_Click();
        QCOMPARE(w.mlngApplicantID(), c);
        QVERIFY(!tab.cmdMoveNext->isEnabled());
        QVERIFY(tab.cmdMovePrevious->isEnabled());
        QCOMPARE(tab.txtFirstName->text(), QStringLiteral("Cy"));
        QVERIFY(world.script.seen().isEmpty());

        // A case none of whose applicants is primary opens on its first one.
        world.db.connection().execute("UPDATE Applicant SET PrimaryFlag = 0");
        id = caseId;
        w.ReceiveCaseID(id);
        QCOMPARE(w.mlngApplicantID(), a);
        QCOMPARE(tab.txtFirstName->text(), QStringLiteral("Ann"));
        QVERIFY(world.script.seen().isEmpty());
    }

    // Browse: every chosen file a row, in the dialog's order; a file attached already adds none.
    void browseAddsEveryChosenFile() {
        World world(QStringLiteral("sqlite"));
        // Preview on, so the first chosen file is shown.
        Docs().chkViewImage->setChecked(true);
        world.script.chooseFiles({file("notes.txt"), file("aps.pdf"), file("scan.tif")});
        Docs().cmdBrowse_Click();
        // One row per chosen file, in the dialog's order.
        QCOMPARE(Grid().rowCount(), 3);
        const QStringList names = {"notes.txt", "aps.pdf", "scan.tif"};
        for (int row = 0; row < 3; ++row) {
            // The path is the folder with a trailing slash, the name the file's own, ticked to
            // send, original and "Pending".
            QCOMPARE(Grid().cellValue(row, CaseDocuments::kPath).toString(), files_.path() + "/");
            QCOMPARE(Grid().cellValue(row, CaseDocuments::kFileName).toString(), names[row]);
            QVERIFY(grid::IsTicked(Grid().cellValue(row, CaseDocuments::kOkToSend)));
            QVERIFY(grid::IsTicked(Grid().cellValue(row, CaseDocuments::kOriginal)));
            QCOMPARE(Grid().cellValue(row, CaseDocuments::kStatus).toString(), QStringLiteral("Pending"));
        }
        // The preview is waited for, since it is shown asynchronously; the text file came first,
        // so its text is shown.
        QTRY_COMPARE(Docs().wbImage->view(), View::Text);
        QCOMPARE(Docs().wbImage->document().path, file("notes.txt"));

        // In another letter case, with a new file beside it: nothing is added.
        world.script.chooseFiles({file("other.pdf"), files_.path().toUpper() + "/APS.PDF"}).answer(prompt::Answer::Ok);
        Docs().cmdBrowse_Click();
        QCOMPARE(world.script.messages(), QStringList{"One or more files are already attached to this case."});
        // The refusal is critical, and the grid keeps its three rows.
        QCOMPARE(world.script.seen().last().icon, Icon::Critical);
        QCOMPARE(Grid().rowCount(), 3);
        // The same name in another folder is another document; a cancelled dialog adds nothing.
        world.script.chooseFiles({files_.path() + "/sub/aps.pdf"});
        Docs().cmdBrowse_Click();
        // A cancelled dialog adds nothing and says nothing.
        world.script.cancelFile();
        Docs().cmdBrowse_Click();
        QCOMPARE(Grid().rowCount(), 4);
        // Still only the one refusal message.
        QCOMPARE(world.script.messages().size(), 1);
        QVERIFY2(world.script.unexpected().isEmpty(), qPrintable(world.script.unexpected().join("; ")));
    }

    // A file whose name the program cannot keep as the bytes on disk (not UTF-8, as from an old
    // share or archive) or that no single-line value holds (a control character) is refused at
    // Browse, saying why and what to do, and nothing of the choice is attached or stored. A name
    // that is UTF-8 and merely holds U+FFFD is kept.
    void browseRefusesNamesThatCannotBeKept_data() {
        QTest::addColumn<QString>("engine");
        // Raw bytes, so that names which are not UTF-8 can be made.
        QTest::addColumn<QList<QByteArray>>("names");  // the bytes of each chosen file's path below the folder
        QTest::addColumn<QString>("message");          // "" when attached
        // The message shows U+FFFD where the byte that is not UTF-8 stood.
        const QString latin1 = QStringLiteral(
            "The file \"M\uFFFDller.txt\" cannot be attached: its name is not in UTF-8, as names given on older systems "
            "often are not. Rename the file, then browse for the file again.");
        const QString control = QStringLiteral(
            "The file \"%1\" cannot be attached: its name holds a line break, a tab or another control character. Rename "
            "the file, then browse for the file again.");
        for (const QString& e : test::Engines()) {
            test::EngineRow(e, "Latin-1 name") << QList<QByteArray>{"M\xFCller.txt"} << latin1;
            test::EngineRow(e, "Latin-1 folder")
                << QList<QByteArray>{"Archiv\xE9/aps.txt"}
                << QStringLiteral("The file \"aps.txt\" cannot be attached: the name of its folder \"Archiv\uFFFD\" is not in "
                                  "UTF-8, as names given on older systems often are not. Rename the folder, then browse for "
                                  "the file again.");
            // Each control character in a name shows as U+FFFD in the message too.
            test::EngineRow(e, "line feed") << QList<QByteArray>{"a\nb.txt"} << control.arg(QStringLiteral("a\uFFFDb.txt"));
            test::EngineRow(e, "carriage return") << QList<QByteArray>{"a\rb.txt"} << control.arg(QStringLiteral("a\uFFFDb.txt"));
            test::EngineRow(e, "tab") << QList<QByteArray>{"a\tb.txt"} << control.arg(QStringLiteral("a\uFFFDb.txt"));
            test::EngineRow(e, "escape") << QList<QByteArray>{"a\x1B" "b.txt"} << control.arg(QStringLiteral("a\uFFFDb.txt"));
            // One bad name among two refuses both, and the message adds a line saying that nothing
            // was attached.
            test::EngineRow(e, "one of two") << QList<QByteArray>{"aps.txt", "M\xFCller.txt"}
                                              << latin1 + QStringLiteral("\nNone of the chosen files was attached.");
            // EF BF BD is the UTF-8 of U+FFFD, so this name is valid UTF-8 and is kept.
            test::EngineRow(e, "U+FFFD in a UTF-8 name") << QList<QByteArray>{"M\xEF\xBF\xBDller.txt"} << QString();
        }
    }
    void browseRefusesNamesThatCannotBeKept() {
        QFETCH(QString, engine);
        QFETCH(QList<QByteArray>, names);
        QFETCH(QString, message);
        World world(engine);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QStringList chosen;
        // Everything made, folders before the files inside them.
        QList<QByteArray> made;  // by their bytes: a name that is not UTF-8 is no name QDir can remove
        const auto removeMade = qScopeGuard([&] {
            // Removed in reverse, so files go before their folders; ::remove takes the bytes,
            // which QDir cannot for such names.
            for (auto it = made.crbegin(); it != made.crend(); ++it) ::remove(it->constData());
        });
        for (const QByteArray& name : names) {
            // Made by its bytes, as an old share or archive holds it; chosen by the text a file
            // dialog makes of the directory's entries.
            const QByteArray root = QFile::encodeName(folder.path());
            const QByteArray path = root + '/' + name;
            const qsizetype slash = name.lastIndexOf('/');
            if (slash >= 0) {
                made << root + '/' + name.left(slash);
                // The subfolder is created first when the name has one.
                QCOMPARE(::mkdir(made.last().constData(), 0700), 0);
            }
            made << path;
            // An empty file is enough; only its name matters.
            FILE* file = std::fopen(path.constData(), "w");
            QVERIFY2(file, path.constData());
            std::fclose(file);
            // decodeName turns the bytes into the text a file dialog would list for that entry.
            chosen << folder.path() + u'/' + QFile::decodeName(name);
        }
        world.script.chooseFiles(chosen);
        // A Critical message needs its Ok queued before Browse shows it.
        if (!message.isEmpty()) world.script.answer(prompt::Answer::Ok);
        // The button is clicked, so Browse runs through its signal as it does for a user.
        Docs().cmdBrowse->click();
        QVERIFY2(world.script.unexpected().isEmpty(), qPrintable(world.script.unexpected().join("; ")));
        QCOMPARE(world.script.messages(), message.isEmpty() ? QStringList() : QStringList{message});
        if (!message.isEmpty()) QCOMPARE(world.script.seen().last().icon, Icon::Critical);
        // An accepted name gives one row, a refused one none.
        QCOMPARE(Grid().rowCount(), message.isEmpty() ? 1 : 0);

        // The save succeeds either way; only accepted names reach CaseImage.
        QVERIFY(Tab().SaveCase());
        const db::Recordset stored = world.db.connection().query(QStringLiteral("SELECT FileName, Status FROM CaseImage"));
        if (!message.isEmpty()) {
            QCOMPARE(stored.recordCount(), 0);
        } else {
            QCOMPARE(stored.recordCount(), 1);
            // The stored file name is the UTF-8 decoding of the very bytes on disk.
            QCOMPARE(stored.at(0, 0).toString(), QString::fromUtf8(names.first()));
            QCOMPARE(stored.at(0, 1).toString(), QStringLiteral("Pending"));
        }
    }

    // Original: attached before anything of the case has left "REQUEST_PENDING".
    void originalMark_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("request");
        QTest::addColumn<bool>("original");
        for (const QString& e : test::Engines()) {
            test::EngineRow(e, "no request") << "" << true;
            test::EngineRow(e, "pending request") << "REQUEST_PENDING" << true;
            test::EngineRow(e, "sent request") << "REQUEST_SENT" << false;
        }
    }
    void originalMark() {
        QFETCH(QString, engine);
        QFETCH(QString, request);
        QFETCH(bool, original);
        World world(engine);
        test::CaseFixture& rows = world.db.rows;
        const qint64 caseId = rows.addCase("APP-5");
        const qint64 applicant = rows.addApplicant(caseId, "Quill", "Ada");
        // A benefit with one request in the row's state; an empty row adds neither.
        if (!request.isEmpty()) rows.addRequest(rows.addBenefit(caseId, applicant, 4, dollars(100000)), caseId, 3, request);
        // Only the case id is set, so the Original mark at Browse is decided from the stored
        // requests.
        Window().setPlngCaseID(QString::number(caseId));
        world.script.chooseFiles({file("aps.pdf")});
        Docs().cmdBrowse_Click();
        QCOMPARE(grid::IsTicked(Grid().cellValue(0, CaseDocuments::kOriginal)), original);
    }

    // The preview shows PDF, picture and text documents, and only while "View Preview" is ticked.
    void previewOnlyWithViewPreview_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("viewPreview");
        QTest::addColumn<View>("shown");
        for (bool on : {true, false}) {
            const QByteArray suffix = on ? " with View Preview" : " without";
            // Each kind of document shows its own view with "View Preview" ticked, and the blank
            // page without it.
            QTest::newRow("PDF" + suffix) << "aps.pdf" << on << (on ? View::Pdf : View::Blank);
            QTest::newRow("TIFF" + suffix) << "scan.tif" << on << (on ? View::Image : View::Blank);
            QTest::newRow("text" + suffix) << "notes.txt" << on << (on ? View::Text : View::Blank);
        }
    }
    void previewOnlyWithViewPreview() {
        QFETCH(QString, name);
        QFETCH(bool, viewPreview);
        QFETCH(View, shown);
        World world(QStringLiteral("sqlite"));
        Docs().chkViewImage->setChecked(viewPreview);
        world.script.chooseFiles({file(name)});
        Docs().cmdBrowse_Click();
        // Waits for the asynchronous preview after Browse.
        QTRY_COMPARE(Docs().wbImage->view(), shown);
        // The blank page between the steps makes each one show the document anew.
        Docs().ShowBlankPage();
        // Selecting a row shows its document.
        Docs().dtImage_RowSelect();
        QTRY_COMPARE(Docs().wbImage->view(), shown);
        Docs().ShowBlankPage();
        // So does a double click on the file name.
        Docs().dtImage_CellDblClick(0, CaseDocuments::kFileName);
        QTRY_COMPARE(Docs().wbImage->view(), shown);
        if (viewPreview) QCOMPARE(Docs().wbImage->document().path, file(name));
        // A double click elsewhere than on the path or the name shows nothing.
        Docs().ShowBlankPage();
        // A double click on the status column leaves the blank page.
        Docs().dtImage_CellDblClick(0, CaseDocuments::kStatus);
        QCOMPARE(Docs().wbImage->view(), View::Blank);
        // An empty grid shows the blank page, ticked or not.
        Docs().dtImage_CellDblClick(0, CaseDocuments::kPath);
        // With the grid emptied, selecting shows the blank page whatever the box says.
        Grid().clear();
        Docs().dtImage_RowSelect();
        QCOMPARE(Docs().wbImage->view(), View::Blank);
    }

    // A case whose documents hold anything opens, and the window answers while each is shown: the one
    // that cannot be shown says so, the others show, and so does every other case.
    void hostileDocumentsLeaveTheCaseUsable() {
        World world(QStringLiteral("sqlite"));
        test::CaseFixture& rows = world.db.rows;
        const QString folder = files_.path() + u'/';
        // A PDF whose page tree holds itself.
        QVERIFY(test::WriteBytes(file("loop.pdf"), test::PdfWithSelfHoldingPageTree()));
        // A PDF of 100000 pages.
        QVERIFY(test::WriteBytes(file("many.pdf"), test::PdfOfPages(100000)));
        // A text of 1 MiB on one line.
        QVERIFY(test::WriteBytes(file("one-line.txt"), QByteArray(1 << 20, 'w')));
        // A sparse PDF file of 2 GiB (2 << 30 bytes).
        QVERIFY(test::WriteSparsePdf(file("hole.pdf"), qint64(2) << 30));
        const qint64 plainCase = rows.addCase("APP-PLAIN");
        rows.addApplicant(plainCase, "Quill", "Ada");
        rows.addImage(plainCase, folder, "aps.pdf");
        const qint64 hostileCase = rows.addCase("APP-ODD");
        rows.addApplicant(hostileCase, "Moss", "Bea");
        const QStringList names{"loop.pdf", "many.pdf", "one-line.txt", "hole.pdf", "aps.pdf"};
        for (const QString& name : names) rows.addImage(hostileCase, folder, name);
        preview::DocumentPreview* preview = Docs().wbImage;
        // A limit on each document's preview.
        preview->setTimeLimit(4000);
        Docs().chkViewImage->setChecked(true);
        // How long the window was held at most while a case opened, or a document was shown, and drawn.
        const auto longestHold = [&](const std::function<void()>& show) {
            // Measures the longest gap in the event loop while it runs.
            test::LoopGaps gaps;
            // A short wait first, so earlier work does not count.
            QTest::qWait(20);
            show();
            // -1 when the preview has not settled within 30 seconds.
            if (!QTest::qWaitFor([preview] { return preview->settled(); }, 30000)) return qint64(-1);
            // A further 100 ms so the drawing after settling is counted too.
            QTest::qWait(100);
            return gaps.longest();
        };
        const auto openCase = [&](qint64 caseId) {
            return longestHold([&] {
                qint64 id = caseId;
                // ReceiveCaseID needs a variable of its own for the case id.
                Window().ReceiveCaseID(id);
            });
        };

        const qint64 plain = openCase(plainCase);
        QCOMPARE(preview->view(), View::Pdf);
        // The hostile case may hold the window four times as long as the plain one, but at least
        // 1000 ms: a plain open of 150 ms gives 1000, one of 400 ms gives 1600.
        const qint64 bound = qMax<qint64>(1000, 4 * plain);
        const qint64 held = openCase(hostileCase);
        QVERIFY2(held >= 0 && held < bound, qPrintable(QStringLiteral("held %1 ms, a plain case %2 ms").arg(held).arg(plain)));
        QCOMPARE(Grid().rowCount(), names.size());
        // loop.pdf, the hostile case's first document, cannot be shown, so the file view is shown
        // with its note and an enabled Open button.
        QCOMPARE(preview->view(), View::File);
        QCOMPARE(test::Control<QLabel>(*preview, QStringLiteral("fileNote"))->text(),
                 QStringLiteral("This document cannot be shown here. Open it with its program."));
        QVERIFY(test::Control<QPushButton>(*preview, QStringLiteral("cmdOpen"))->isEnabled());
        // The case itself opened: its applicant is shown.
        QCOMPARE(Tab().txtFirstName->text(), QStringLiteral("Bea"));

        // The views expected for the documents after the first, in grid order: many.pdf,
        // one-line.txt, hole.pdf and aps.pdf.
        const QList<View> shown{View::Pdf, View::Text, View::File, View::Pdf};
        for (int row = 1; row < names.size(); ++row) {
            const qint64 document = longestHold([row] { Docs().dtImage_CellDblClick(row, CaseDocuments::kFileName); });
            QVERIFY2(document >= 0 && document < bound, qPrintable(names[row] + QStringLiteral(": held %1 ms").arg(document)));
            QCOMPARE(preview->view(), shown[row - 1]);
            QCOMPARE(preview->document().path, file(names[row]));
        }
        // The preview now holds aps.pdf, a single page, and nothing is left over from the larger
        // documents.
        QCOMPARE(preview->pdfPages()->pageCount(), 1);
        // The plain case still opens after the hostile one.
        QVERIFY(openCase(plainCase) >= 0);
        QCOMPARE(preview->view(), View::Pdf);
        QCOMPARE(Tab().txtFirstName->text(), QStringLiteral("Ada"));
        Docs().ClearDocuments();
        // Once the documents are cleared, no helper process of the preview is left running.
        QTRY_COMPARE(test::DocumentProcesses(), QList<qint64>());
        QVERIFY2(world.script.unexpected().isEmpty(), qPrintable(world.script.unexpected().join("; ")));
    }

    // "Ok to Send?" decides the status; a reader's tick goes back.
    void okToSendKeepsTheStatus() {
        World world(QStringLiteral("sqlite"));
        world.script.chooseFiles({file("aps.pdf")});
        Docs().cmdBrowse_Click();
        const QModelIndex tick = Grid().index(0, CaseDocuments::kOkToSend);
        // Unticking "Ok to Send?" puts the document on "Hold"; ticking it again makes it
        // "Pending".
        QVERIFY(Grid().setData(tick, Qt::Unchecked, Qt::CheckStateRole));
        QCOMPARE(Grid().cellValue(0, CaseDocuments::kStatus).toString(), QStringLiteral("Hold"));
        QVERIFY(Grid().setData(tick, Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(Grid().cellValue(0, CaseDocuments::kStatus).toString(), QStringLiteral("Pending"));
        data::CurrentUser().AccessLevel = 4;
        // For a reader the model accepts the change, but the tick goes back and the status stays
        // "Pending".
        QVERIFY(Grid().setData(tick, Qt::Unchecked, Qt::CheckStateRole));
        QVERIFY(grid::IsTicked(Grid().cellValue(0, CaseDocuments::kOkToSend)));
        QCOMPARE(Grid().cellValue(0, CaseDocuments::kStatus).toString(), QStringLiteral("Pending"));
    }

    // A save locks the case and its applicant once, in that order, whatever it writes: a new case
    // with its document and impairments, and the same saved again.
    void saveLocksTheCaseOnce_data() { test::AddEngineRows(); }
    void saveLocksTheCaseOnce() {
        QFETCH(QString, engine);
        World world(engine);
        Tick("Hypertension");
        Tick("Diabetes Mellitus Type 2");
        world.script.chooseFiles({file("aps.pdf")});
        Docs().cmdBrowse_Click();
        // Records the locks taken in each transaction on the program's connection.
        test::LockRecorder locks(data::dbConn());
        QVERIFY(Tab().SaveCase());
        // The second save is that of a stored case, as its caller would make it.
        Window().caseState().mblnOriginal = false;
        QVERIFY(Tab().SaveCase());
        QVERIFY2(world.script.messages().isEmpty(), qPrintable(world.script.messages().join(u'\n')));
        // Saving again leaves the two impairment rows, no more.
        QCOMPARE(world.db.rows.count("ApplicantImpairments"), 2);
        const QStringList once = {QStringLiteral("case %1").arg(Window().plngCaseID()),
                                  QStringLiteral("applicant %1 of %2").arg(Window().mlngApplicantID()).arg(Window().plngCaseID())};
        // Exactly two transactions, each locking the case and then its applicant, once each.
        QCOMPARE(locks.transactions, (QList<QStringList>{once, once}));
    }

    // A document on a share is stored in network form and found again through the mount on every save.
    void shareDocumentStaysPendingOnEveryResave_data() { test::AddEngineRows(); }
    void shareDocumentStaysPendingOnEveryResave() {
        QFETCH(QString, engine);
        World world(engine);
        QTemporaryDir share;
        WriteFile(share.filePath("2026/aps.pdf"), "%PDF-1.4\n");
        // A mount table in the system's mountinfo format: the root, and the temporary folder
        // mounted as the cifs share //fileserver/underwriting.
        const os::MountTable mounts = os::MountTable::parse(
            QStringLiteral("22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                           "40 22 0:35 / %1 rw - cifs //fileserver/underwriting rw\n")
                .arg(share.path()));
        // The table lives on this test's stack; World's destructor clears the pointer before the
        // table goes.
        Docs().setMountTable(&mounts);
        // missing.pdf is never written, so it is stored as "Hold".
        world.script.chooseFiles({share.filePath("2026/aps.pdf"), share.filePath("2026/missing.pdf")});
        Docs().cmdBrowse_Click();
        QVERIFY(Tab().SaveCase());
        Window().caseState().mblnOriginal = false;
        // The folder below the mount, stored in the share's network form.
        const QString stored = "//fileserver/underwriting/2026/";
        QCOMPARE(test::ColumnValues(data::OpenRecordset("SELECT Path, Status FROM CaseImage ORDER BY ImageID"), "Status"),
                 (QStringList{"Pending", "Hold"}));
        QCOMPARE(world.db.rows.count("CaseImage", "Path = ?", {stored}), 2);
        for (int save = 0; save < 2; ++save) {
            // The case is opened again with -1, and the grid shows the stored network path.
            qint64 id = -1;
            Window().ReceiveCaseID(id);
            QCOMPARE(Grid().cellValue(0, CaseDocuments::kPath).toString(), stored);
            QVERIFY(Tab().SaveCase());
            // Each resave finds aps.pdf through the mount, so it stays "Pending" and the missing
            // file stays "Hold".
            QCOMPARE(test::ColumnValues(data::OpenRecordset("SELECT Path, Status FROM CaseImage ORDER BY ImageID"), "Status"),
                     (QStringList{"Pending", "Hold"}));
        }
        // The preview reads the file through the mount.
        Docs().chkViewImage->setChecked(true);
        Docs().dtImage_CellDblClick(0, CaseDocuments::kFileName);
        // The preview reads the file at its local path under the mount.
        QCOMPARE(Docs().wbImage->document().path, share.filePath("2026/aps.pdf"));
        QVERIFY(world.script.messages().isEmpty());
    }

    // A reader's writing handlers, called directly, change nothing.
    void readerChangesNothing_data() { test::AddEngineRows(); }
    void readerChangesNothing() {
        QFETCH(QString, engine);
        World world(engine);
        CaseMgt& w = Window();
        ApplicantTab& tab = Tab();
        world.script.chooseFiles({file("aps.pdf")});
        Docs().cmdBrowse_Click();
        QVERIFY(tab.SaveCase());
        w.caseState().mblnOriginal = false;
        qint64 id = -1;
        // Opened again from the database, then snapshotted before the user becomes a reader.
        w.ReceiveCaseID(id);
        const QStringList before = Snapshot();
        // Level 4, the reader; each writing handler below must change nothing.
        data::CurrentUser().AccessLevel = 4;
        tab.txtFirstName->setText("Changed");
        Tick("Hypertension");
        world.script.chooseFiles({file("notes.txt")});
        Docs().cmdBrowse_Click();
        // The scripted choice is still waiting, so Browse showed no dialog.
        QCOMPARE(world.script.pending(), qsizetype(1));  // no dialog was shown
        // The model accepts the call, but the comparison at the end shows nothing was kept.
        QVERIFY(Grid().setData(Grid().index(0, CaseDocuments::kOkToSend), Qt::Unchecked, Qt::CheckStateRole));
        tab.cmdAddApplicant_Click();
        // A reader's save returns false.
        QVERIFY(!tab.SaveCase());
        tab.cmdMoveNext_Click();
        tab.cmdMovePrevious_Click();
        // The database is exactly as it was.
        QCOMPARE(Snapshot(), before);
        QCOMPARE(Grid().rowCount(), 1);
        QVERIFY(!Window().caseState().mblnNewApplicant);
        // A reader is stopped without any message.
        QCOMPARE(world.script.messages(), QStringList());
    }
};

// Creates the application the widgets need and runs each private slot in order.
QTEST_MAIN(TestCasesApplicant)
#include "tst_cases_applicant.moc"
