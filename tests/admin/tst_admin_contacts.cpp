/*
 * Exercises the reinsurer contacts tab of the settings window and its search dialog on each
 * engine. It covers searching by name and by company, case folding and escaping, loading and
 * saving with the fax dial-out prefix, the receive-method check, moving a contact to another
 * reinsurer, deactivating it, and the database error boxes. Each test puts a ScriptedPrompter in
 * scope before building the fixture, so the script answers every message box and dialog. The
 * search helper builds a dialog script that fills the search boxes and presses Enter. contactRow
 * reads chosen columns of one contact as pipe-joined text.
 */
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>
#include <tuple>

#include "admin/ReinsurerContactsTab.h"
#include "admin/data/ReinsurerContacts.h"
#include "admin/frmSearchContacts.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "shared/Geometry.h"
#include "admin/AdminWindowFixture.h"

using namespace vantrel;
using admin::frmSearchContacts;
using admin::ReinsurerContactsTab;
using prompt::Answer;
using prompt::ScriptedPrompter;

namespace {

QString contactRow(test::AdminWindowFixture& f, qint64 id, const QString& columns) {
    // The column list goes into the SQL text as given; only the contact ID is bound.
    const db::Recordset rs = f.db->connection().query(QStringLiteral("SELECT %1 FROM ReinsurerContact WHERE ReinsurerContactID = ?").arg(columns), {id});
    QStringList values;
    // A NULL shows as "null", so an empty string and a missing value stay apart in the compares.
    for (int i = 0; i < rs.fieldCount(); ++i) values << (rs.value(i).isNull() ? QStringLiteral("null") : rs.value(i).toString());
    return values.join(QLatin1Char('|'));
}

// Answers the search dialog: types into its boxes, presses Enter in one of them, then lets the
// caller look at it before it is closed.
ScriptedPrompter::DialogScript search(const QString& first, const QString& last, const QString& company, const QString& enterIn,
                                      std::function<void(frmSearchContacts&)> then = {}) {
    // The script is called for each dialog the tab opens. Any dialog that is not the search dialog
    // gets 0 and is left alone.
    return [=](QObject* d) {
        auto* dialog = qobject_cast<frmSearchContacts*>(d);
        if (!dialog) return 0;
        dialog->txtFirstName->setText(first);
        dialog->txtlastname->setText(last);
        dialog->txtCompany->setText(company);
        // Which box receives Return decides which search runs: a name box runs the name search,
        // the company box the company search.
        QTest::keyClick(test::Control<QLineEdit>(*dialog, enterIn), Qt::Key_Return);
        // Runs while the dialog is still open, so the match list and width can be read.
        if (then) then(*dialog);
        // Several matches or none leave the dialog open with no contact chosen. Cancel closes it
        // so the tab's call returns with result 0.
        if (dialog->result() == 0 && !dialog->chosenContact()) dialog->cmdCancel->click();
        return dialog->result();
    };
}

}  // namespace

class TestAdminContacts : public QObject {
    Q_OBJECT

private slots:
    // Enter in a name box runs the name search, in the company box the company search; typed
    // wildcards act as wildcards; one match loads and closes, several fill the widened list, none
    // gives the message; inactive contacts and contacts of inactive reinsurers are never found.
    void contactSearch_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("enterIn");
        QTest::addColumn<QStringList>("matches");  // "" entries: none; one entry: loaded at once
        for (const QString& e : test::Engines()) {
            test::EngineRow(e, "first-name prefix, one match") << "ma" << "" << "" << "txtFirstName" << QStringList{"Mara Testwood"};
            // A typed % matches any run of characters, so every active contact with an "o" in the
            // first name is listed.
            test::EngineRow(e, "typed wildcard") << "%o" << "" << "" << "txtlastname"
                                                 << QStringList{"Owen Fairlamb", "Tomas Demoulin", "Leo Mockridge"};
            test::EngineRow(e, "company prefix") << "" << "" << "north" << "txtCompany" << QStringList{"Mara Testwood", "Owen Fairlamb"};
            // Enter in the company box runs the company search; the first name "Leo" is not used.
            test::EngineRow(e, "company box ignores the names") << "Leo" << "" << "Halv" << "txtCompany"
                                                                << QStringList{"Priya Samplesen", "Tomas Demoulin"};
            test::EngineRow(e, "inactive never found") << "Ada" << "" << "" << "txtFirstName" << QStringList();
            test::EngineRow(e, "a quote matches nothing") << "O'" << "" << "" << "txtFirstName" << QStringList();
            test::EngineRow(e, "inactive reinsurer") << "" << "" << "Old Quay" << "txtCompany" << QStringList();
        }
    }
    void contactSearch() {
        QFETCH(QString, engine);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, company);
        QFETCH(QString, enterIn);
        QFETCH(QStringList, matches);
        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        test::AdminWindowFixture f(engine);
        QVERIFY(f.start());
        QStringList listed;
        int width = 0;
        // Collects "first last" of each listed match and the dialog width while it is still open.
        script.onDialog(search(first, last, company, enterIn, [&](frmSearchContacts& d) {
            for (int i = 0; i < d.lstMatches->topLevelItemCount(); ++i) {
                listed << d.lstMatches->topLevelItem(i)->text(0) + " " + d.lstMatches->topLevelItem(i)->text(1);
            }
            width = d.width();
        }));
        // A box is expected only when nothing matches.
        if (matches.isEmpty()) script.answer(Answer::Ok);
        f.c<QPushButton>("cmdReinsSearch")->click();
        QVERIFY(script.unexpected().isEmpty());
        if (matches.isEmpty()) {
            QCOMPARE(script.messages(), QStringList{frmSearchContacts::kNoMatches});
            QCOMPARE(script.seen().last().icon, prompt::Icon::Critical);
            QCOMPARE(script.seen().last().title, QString("Vantrel"));
        } else if (matches.size() == 1) {
            // A single match loads straight into the tab: the names, a contact ID and an enabled
            // Delete.
            const QString name = f.c<QLineEdit>("txtReinsFirstName")->text() + " " + f.c<QLineEdit>("txtReinsLastName")->text();
            QCOMPARE(name, matches.first());
            QVERIFY(!f.c<QLineEdit>("txtReinsContactID")->text().isEmpty());
            QVERIFY(f.c<QWidget>("cmdReinsDelete")->isEnabled());
        } else {
            QCOMPARE(listed, matches);
            // Several matches widen the dialog to kFullWidth, which Twips turns into pixels as the
            // dialog does.
            QCOMPARE(width, shared::Twips(frmSearchContacts::kFullWidth));
        }
    }

    // The search folds every cased letter of the names and the company typed, and a backslash
    // typed finds itself on both engines, wildcards staying wildcards.
    void contactSearchFoldsAndEscapes_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("enterIn");
        QTest::addColumn<QString>("found");  // "first last" of the contact loaded or listed, "," between
        for (const QString& e : test::Engines()) {
            // Upper case typed against lower case stored, including letters outside ASCII:
            // Cyrillic, Greek and Latin with diacritics.
            test::EngineRow(e, "MÜLLER") << "" << "MÜLLER" << "" << "txtlastname" << "Jörg Müller";
            test::EngineRow(e, "ñúñez") << "" << "ñúñez" << "" << "txtlastname" << "Ana Ñúñez";
            test::EngineRow(e, "øster") << "" << "øster" << "" << "txtlastname" << "Ole Øster";
            test::EngineRow(e, "КУЗ") << "" << "КУЗ" << "" << "txtlastname" << "Ivan Кузнецова";
            test::EngineRow(e, "ΠΑΠ and the first name") << "ΝΊΚ" << "ΠΑΠ" << "" << "txtFirstName" << "Νίκος Παπας";
            // A typed backslash is matched literally against "O\Neil".
            test::EngineRow(e, "O\\") << "" << "O\\" << "" << "txtlastname" << "Sean O\\Neil";
            // "_" still matches one character (the O), the backslash then matches itself, and "n"
            // folds to the stored "N".
            test::EngineRow(e, "wildcard before a backslash") << "" << "_\\n" << "" << "txtlastname" << "Sean O\\Neil";
            // "ÜBER" is a prefix of the folded "Über Re", which has two contacts, so both are
            // listed.
            test::EngineRow(e, "company ÜBER") << "" << "" << "ÜBER" << "txtCompany" << "Jörg Müller,Ana Ñúñez";
            // Matches the reinsurer "Back\Slash Re" through its literal backslash.
            test::EngineRow(e, "company back\\") << "" << "" << "back\\" << "txtCompany" << "Ole Øster";
        }
    }
    void contactSearchFoldsAndEscapes() {
        QFETCH(QString, engine);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, company);
        QFETCH(QString, enterIn);
        QFETCH(QString, found);
        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        test::AdminWindowFixture f(engine);
        db::Connection& c = f.db->connection();
        const auto reinsurer = [&](const QString& name) {
            // Inserted, then read back by name to get its key.
            c.execute(QStringLiteral("INSERT INTO Reinsurer (Name, Active) VALUES (?, 1)"), {name});
            return c.query(QStringLiteral("SELECT ReinsurerID FROM Reinsurer WHERE Name = ?"), {name}).value(0).toLongLong();
        };
        const qint64 uber = reinsurer(QStringLiteral("Über Re"));
        const qint64 back = reinsurer(QStringLiteral("Back\\Slash Re"));
        const qint64 north = c.query(QStringLiteral("SELECT ReinsurerID FROM Reinsurer WHERE Name = 'Northgate Re'")).value(0).toLongLong();
        // Six contacts under the two new reinsurers and Northgate Re, written before start so the
        // tab sees them.
        for (const auto& [id, firstName, lastName] : {std::tuple{uber, "Jörg", "Müller"}, std::tuple{uber, "Ana", "Ñúñez"},
                                                      std::tuple{back, "Ole", "Øster"}, std::tuple{north, "Ivan", "Кузнецова"},
                                                      std::tuple{north, "Νίκος", "Παπας"}, std::tuple{north, "Sean", "O\\Neil"}}) {
            c.execute(QStringLiteral("INSERT INTO ReinsurerContact (ReinsurerID, FirstName, LastName, Active) VALUES (?, ?, ?, 1)"),
                      {id, QString::fromUtf8(firstName), QString::fromUtf8(lastName)});
        }
        QVERIFY(f.start());
        QStringList listed;
        script.onDialog(search(first, last, company, enterIn, [&](frmSearchContacts& d) {
            for (int i = 0; i < d.lstMatches->topLevelItemCount(); ++i) {
                listed << d.lstMatches->topLevelItem(i)->text(0) + " " + d.lstMatches->topLevelItem(i)->text(1);
            }
        }));
        f.c<QPushButton>("cmdReinsSearch")->click();
        // Several matches leave names in the list. A single match leaves the list empty and loads
        // the contact into the tab, so the tab's names are read instead.
        const QString outcome = listed.isEmpty() ? f.c<QLineEdit>("txtReinsFirstName")->text() + " " + f.c<QLineEdit>("txtReinsLastName")->text()
                                                 : listed.join(u',');
        // Any message box text is appended, so a box where none was expected makes the compare
        // fail.
        QCOMPARE(outcome + script.messages().join(u'/'), found);
    }

    // A found contact fills every control; with the dial-out prefix "9" a fax "555" is stored
    // "9,555" and loads again as "555"; Winzip password and network fax are written empty.
    void contactLoadAndSave_data() { test::AddEngineRows(); }
    void contactLoadAndSave() {
        QFETCH(QString, engine);
        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        test::AdminWindowFixture f(engine);
        // The dial-out prefix that saves put in front of the fax number.
        f.db->connection().execute("INSERT INTO ConfigInfo (ConfigKey, TextValue) VALUES ('FaxDialOutNumber', '9')");
        // Non-empty values, so the save can show that it writes both columns as empty.
        f.db->connection().execute("UPDATE ReinsurerContact SET WinzipPassword = 'zip-secret', NetworkFaxAddress = 'nf' WHERE ReinsurerContactID = 3");
        QVERIFY(f.start());
        // The state list holds only the StateRef rows with Country_Code USA, so a province such as
        // Ontario is absent.
        QCOMPARE(f.items("cboReinsState").size(), f.rows().count("StateRef", "Country_Code = 'USA'"));
        QVERIFY(!f.items("cboReinsState").contains("Ontario"));
        // Read-only at start: fields closed.
        QVERIFY(!f.c<QWidget>("txtReinsFirstName")->isEnabled());
        // Closed boxes are painted in the button-face colour.
        QVERIFY(!test::AdminWindowFixture::paintedOpen(f.c<QWidget>("txtReinsCity")));

        script.onDialog(search("Priya", "", "", "txtFirstName"));
        f.c<QPushButton>("cmdReinsSearch")->click();
        QCOMPARE(f.c<QComboBox>("cboReinsuranceCompany")->currentText(), QString("Halvorsen Life Re"));
        QCOMPARE(f.c<QComboBox>("cboReceiveMethod")->currentText(), QString("Email (Cert Recommended)"));
        QCOMPARE(f.c<QComboBox>("cboReinsState")->currentText(), QString("Connecticut"));
        QCOMPARE(f.c<QLineEdit>("txtReinsUserDef")->text(), QString("priya.samplesen@halvorsen-re.example.test"));
        QVERIFY(f.c<QCheckBox>("chkRecieveReports")->isChecked());
        QCOMPARE(f.c<QLineEdit>("txtReinsContactID")->text(), QString("3"));
        QVERIFY(f.c<QWidget>("cmdReinsSave")->isEnabled() && f.c<QWidget>("cmdReinsDelete")->isEnabled());
        QVERIFY(test::AdminWindowFixture::paintedOpen(f.c<QWidget>("txtReinsCity")));
        f.c<QLineEdit>("txtreinsfax")->setText("555");
        f.c<QLineEdit>("txtReinsLastName")->setText(" O'Neil ");
        script.answer(Answer::Ok);
        f.c<QPushButton>("cmdReinsSave")->click();
        QCOMPARE(script.messages().last(), QString("The reinsurer contact 'Priya O'Neil' has been saved."));
        // The fax is stored with the prefix and a comma, the last name trimmed, and the state as
        // its code CT. The Winzip password and network fax address are empty strings, not null.
        QCOMPARE(contactRow(f, 3, "Fax, LastName, State, WinzipPassword, NetworkFaxAddress, Active"), QString("9,555|O'Neil|CT|||1"));
        // A save clears the tab and disables Save.
        QVERIFY(!f.c<QWidget>("cmdReinsSave")->isEnabled());
        QCOMPARE(f.c<QLineEdit>("txtReinsFirstName")->text(), QString());

        script.onDialog(search("Priya", "", "", "txtFirstName"));
        f.c<QPushButton>("cmdReinsSearch")->click();
        // Loading strips the prefix and comma again.
        QCOMPARE(f.c<QLineEdit>("txtreinsfax")->text(), QString("555"));
        f.c<QPushButton>("cmdContactCancel")->click();

        // A new contact without a reinsurer (a method chosen, or none: both pass the method check)
        // stores nothing and says so.
        const int before = f.rows().count("ReinsurerContact");
        // First pass: a method but no reinsurer. Second pass: neither. Both get past the method
        // check.
        for (const char* missing : {"cboReinsuranceCompany", "both"}) {
            f.c<QPushButton>("cmdReinsClear")->click();
            QVERIFY(f.c<QWidget>("cmdReinsSave")->isEnabled());
            f.c<QLineEdit>("txtReinsFirstName")->setText("Nia");
            f.c<QLineEdit>("txtReinsLastName")->setText("Newcombe");
            if (QString(missing) != "both") f.choose("cboReceiveMethod", "Paper");
            f.c<QLineEdit>("txtReinsAddress1")->setText("1 Road");
            f.c<QLineEdit>("txtReinsCity")->setText("Town");
            f.c<QLineEdit>("txtReinsZipCode")->setText("12345");
            f.choose("cboReinsState", "Alaska");
            script.answer(Answer::Ok);
            // Save stays enabled only while the four required fields are set: clicked directly.
            f.c<QPushButton>("cmdReinsSave")->setEnabled(true);
            f.c<QPushButton>("cmdReinsSave")->click();
            QCOMPARE(script.messages().last(), QString("The reinsurer contact 'Nia Newcombe could not be saved."));
        }
        // Neither pass added a row.
        QCOMPARE(f.rows().count("ReinsurerContact"), before);
        f.c<QPushButton>("cmdReinsClear")->click();
        f.c<QLineEdit>("txtReinsFirstName")->setText("Nia");
        // The first name alone leaves Save disabled. It comes on once last name, reinsurer and
        // method are all set.
        QVERIFY(!f.c<QWidget>("cmdReinsSave")->isEnabled());
        f.c<QLineEdit>("txtReinsLastName")->setText("Newcombe");
        f.choose("cboReinsuranceCompany", "Brightwater Reinsurance");
        f.choose("cboReceiveMethod", "Paper");
        QVERIFY(f.c<QWidget>("cmdReinsSave")->isEnabled());
        // Paper without a zip code is refused by the method check; the input stays.
        f.c<QLineEdit>("txtReinsAddress1")->setText("1 Road");
        f.c<QLineEdit>("txtReinsCity")->setText("Town");
        f.choose("cboReinsState", "Alaska");
        script.answer(Answer::Ok);
        f.c<QPushButton>("cmdReinsSave")->click();
        QCOMPARE(script.messages().last(), ReinsurerContactsTab::kPaperIncomplete);
        // The refused save keeps what was typed.
        QCOMPARE(f.c<QLineEdit>("txtReinsCity")->text(), QString("Town"));
        f.c<QLineEdit>("txtReinsZipCode")->setText("12345");
        script.answer(Answer::Ok);
        f.c<QPushButton>("cmdReinsSave")->click();
        QCOMPARE(script.messages().last(), QString("The reinsurer contact 'Nia Newcombe' has been saved."));
        // An empty fax is still stored as "9,". In SQLite a NULL in any column would make the
        // whole concatenation NULL, so a non-null result also shows Fax, State and WinzipPassword
        // were all stored non-null.
        QCOMPARE(f.rows().scalar("SELECT Fax || '|' || State || '|' || WinzipPassword || '|' || Active FROM ReinsurerContact "
                                 "WHERE LastName = 'Newcombe'")
                     .toString(),
                 QString("9,|AK||1"));
        QVERIFY(script.unexpected().isEmpty());
    }

    // The method check: the messages and when each method passes.
    void receiveMethodValidation_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("reinsurer");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("message");  // "" passes
        QTest::newRow("email without address") << "Email (Cert Recommended)" << "Northgate Re" << ""
                                               << ReinsurerContactsTab::kEmailIncomplete;
        QTest::newRow("email, no certificate") << "Email (Cert Recommended)" << "Northgate Re" << "a@b.test" << "";
        QTest::newRow("own extranet") << "Northgate Re Extranet" << "Northgate Re" << "" << "";
        QTest::newRow("another's extranet") << "Northgate Re Extranet" << "Halvorsen Life Re" << ""
                                            << ReinsurerContactsTab::kExtranetMismatch;
        // With no method chosen, a reinsurer alone fails as an extranet mismatch. No method and no
        // reinsurer passes, which is why the "both" pass earlier got past the method check.
        QTest::newRow("no method, a reinsurer") << "" << "Halvorsen Life Re" << "" << ReinsurerContactsTab::kExtranetMismatch;
        QTest::newRow("no method, no reinsurer") << "" << "" << "" << "";
    }
    void receiveMethodValidation() {
        QFETCH(QString, method);
        QFETCH(QString, reinsurer);
        QFETCH(QString, email);
        QFETCH(QString, message);
        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        // The check reads only the controls, so one engine is enough.
        test::AdminWindowFixture f(QStringLiteral("sqlite"));
        QVERIFY(f.start());
        auto* tab = f.window->findChild<ReinsurerContactsTab*>();
        f.c<QPushButton>("cmdReinsClear")->click();
        if (!method.isEmpty()) f.choose("cboReceiveMethod", method);
        if (!reinsurer.isEmpty()) f.choose("cboReinsuranceCompany", reinsurer);
        f.c<QLineEdit>("txtReinsEmail")->setText(email);
        // A box is answered only when a message is expected. ValidateReceiveMethod returns true
        // exactly when no message is shown.
        if (!message.isEmpty()) script.answer(Answer::Ok);
        QCOMPARE(tab->ValidateReceiveMethod(), message.isEmpty());
        QCOMPARE(script.messages(), message.isEmpty() ? QStringList() : QStringList{message});
        // Only this message uses the administrative title.
        if (message == ReinsurerContactsTab::kExtranetMismatch) QCOMPARE(script.seen().first().title, QString("Vantrel Administrative Services"));
    }

    // A contact moved to another reinsurer takes its requests and placed rows in one transaction;
    // deactivation is refused while a request waits, and done with every request sent, its plan
    // rows going with it; a failure midway leaves everything as it was.
    void moveAndDeactivate_data() { test::AddEngineRows(); }
    void moveAndDeactivate() {
        QFETCH(QString, engine);
        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        test::AdminWindowFixture f(engine);
        // One case with two benefits for one applicant. Contact 3 has one pending request and one
        // sent request on them.
        const qint64 caseId = f.rows().addCase("APP-9");
        const qint64 applicant = f.rows().addApplicant(caseId, "Doe", "Jo");
        const qint64 benefit = f.rows().addBenefit(caseId, applicant, 4, db::Currency::fromUnits(10000));
        const qint64 waiver = f.rows().addBenefit(caseId, applicant, 6, db::Currency::fromUnits(10000));
        f.rows().addRequest(benefit, caseId, 3, "REQUEST_PENDING");
        f.rows().addRequest(waiver, caseId, 3, "REQUEST_SENT", 1);
        QVERIFY(f.start());
        const qint64 brightwater = f.rows().scalar("SELECT ReinsurerID FROM Reinsurer WHERE Name = 'Brightwater Reinsurance'").toLongLong();
        // Reports "requests/placed" of contact 3 now filed under Brightwater.
        const auto moved = [&] {
            return QStringLiteral("%1/%2").arg(f.rows().count("Request", "ContactID = 3 AND ReinsurerID = ?", {brightwater}))
                .arg(f.rows().count("Placed", "ContactID = 3 AND ReinsurerID = ?", {brightwater}));
        };
        // Loads Priya, picks the reinsurer, gives an email address so the email method passes,
        // queues the given number of OK answers, then saves.
        const auto moveTo = [&](const QString& reinsurer, int boxes) {
            script.onDialog(search("Priya", "", "", "txtFirstName"));
            f.c<QPushButton>("cmdReinsSearch")->click();
            f.choose("cboReinsuranceCompany", reinsurer);
            f.c<QLineEdit>("txtReinsEmail")->setText("p@b.test");
            for (int i = 0; i < boxes; ++i) script.answer(Answer::Ok);
            f.c<QPushButton>("cmdReinsSave")->click();
        };
        // Every UPDATE of Placed fails, so the move fails after its request updates. The trigger
        // is dropped by name further down.
        test::ForceFailureOn(*f.db, "Placed", "UPDATE");
        // Two boxes: the update error and the not-saved message.
        moveTo("Brightwater Reinsurance", 2);
        QVERIFY(script.messages().at(script.messages().size() - 2).startsWith(admin::data::kUpdateContactError));
        QCOMPARE(script.messages().last(), QString("The reinsurer contact 'Priya Samplesen could not be saved."));
        // The one transaction rolled back: no request or placed row moved, and the email is
        // unchanged.
        QCOMPARE(moved(), QString("0/0"));
        QCOMPARE(contactRow(f, 3, "Email"), QString("priya.samplesen@halvorsen-re.example.test"));

        f.db->connection().executeRaw(engine == "sqlite" ? "DROP TRIGGER forced_placed_update" : "DROP TRIGGER forced_placed_update ON Placed");
        moveTo("Brightwater Reinsurance", 1);
        // Both requests and two placed rows now follow the contact to Brightwater.
        QCOMPARE(moved(), QString("2/2"));
        QCOMPARE(contactRow(f, 3, "ReinsurerID"), QString::number(brightwater));

        const auto deleteContact = [&] {
            script.onDialog(search("Priya", "", "", "txtFirstName"));
            f.c<QPushButton>("cmdReinsSearch")->click();
            script.answer(Answer::Ok);
            f.c<QPushButton>("cmdReinsDelete")->click();
        };
        // A pending request refuses deactivation; Active stays 1.
        deleteContact();
        QCOMPARE(script.messages().last(), admin::data::kContactHasPendingRequests);
        QCOMPARE(contactRow(f, 3, "Active"), QString("1"));
        // The tab's names are cleared after the refusal, but the contact ID box keeps 3.
        QCOMPARE(f.c<QLineEdit>("txtReinsFirstName")->text(), QString());
        QCOMPARE(f.c<QLineEdit>("txtReinsContactID")->text(), QString("3"));

        // Every request is now sent, and deleting plan rows is made to fail.
        f.db->connection().execute("UPDATE Request SET StatusCode = 'REQUEST_SENT' WHERE ContactID = 3");
        test::ForceFailureOn(*f.db, "PlanContacts", "DELETE");
        deleteContact();
        QVERIFY(script.messages().last().startsWith(admin::data::kDeleteContactError));
        QCOMPARE(contactRow(f, 3, "Active"), QString("1"));
        // The failed delete left Active and the plan row as they were.
        QCOMPARE(f.rows().count("PlanContacts", "ContactID = 3"), 1);

        f.db->connection().executeRaw(engine == "sqlite" ? "DROP TRIGGER forced_plancontacts_delete"
                                                         : "DROP TRIGGER forced_plancontacts_delete ON PlanContacts");
        // With every request sent, the contact is deactivated and its plan rows go. Its two
        // requests stay.
        deleteContact();
        QCOMPARE(script.messages().last(), admin::data::kContactDeleted);
        QCOMPARE(contactRow(f, 3, "Active"), QString("0"));
        QCOMPARE(f.rows().count("PlanContacts", "ContactID = 3"), 0);
        QCOMPARE(f.rows().count("Request", "ContactID = 3"), 2);
        QVERIFY(script.unexpected().isEmpty());
    }

    // The dialog: two widths, the error display's entries, and a load that fails leaves the tab
    // as it was.
    void searchDialogAndErrors_data() { test::AddEngineRows(); }
    void searchDialogAndErrors() {
        QFETCH(QString, engine);
        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        test::AdminWindowFixture f(engine);
        QVERIFY(f.start());
        QStringList widths;
        QStringList sortedByCompany;
        // Records the width at opening, after New Search (narrow), and after a company search with
        // an empty box (wide again, listing everyone).
        script.onDialog([&](QObject* d) {
            auto* dialog = qobject_cast<frmSearchContacts*>(d);
            widths << QString::number(dialog->width());
            dialog->cmdNewSearch->click();
            widths << QString::number(dialog->width());
            dialog->txtCompany->setText("");
            dialog->cmdSearchCompany->click();
            widths << QString::number(dialog->width());
            // Emitting the header's sectionClicked for section 2, the company column, sorts the
            // list as a header click would.
            emit dialog->lstMatches->header()->sectionClicked(2);
            for (int i = 0; i < dialog->lstMatches->topLevelItemCount(); ++i) sortedByCompany << dialog->lstMatches->topLevelItem(i)->text(2);
            // The contact table goes before OK: the read fails, the dialog stays, nothing is written.
            f.db->connection().executeRaw("ALTER TABLE ReinsurerContact RENAME TO ReinsurerContactGone");
            dialog->lstMatches->setCurrentItem(dialog->lstMatches->topLevelItem(0));
            dialog->cmdOK->click();
            // "1" when the failed OK left the dialog open or not accepted.
            widths << QString::number(dialog->isVisible() || dialog->result() == 0 ? 1 : 0);
            // The name search also reads the missing table, which raises the second error box.
            dialog->cmdSearchName->click();
            f.db->connection().executeRaw("ALTER TABLE ReinsurerContactGone RENAME TO ReinsurerContact");
            dialog->cmdCancel->click();
            return dialog->result();
        });
        // One OK for each of the two error boxes.
        script.answer(Answer::Ok).answer(Answer::Ok);
        f.c<QPushButton>("cmdReinsSearch")->click();
        QCOMPARE(widths, (QStringList{QString::number(shared::Twips(frmSearchContacts::kFullWidth)),
                                      QString::number(shared::Twips(frmSearchContacts::kNarrowWidth)),
                                      QString::number(shared::Twips(frmSearchContacts::kFullWidth)), "1"}));
        QStringList expectedOrder = sortedByCompany;
        std::sort(expectedOrder.begin(), expectedOrder.end());
        QCOMPARE(sortedByCompany, expectedOrder);
        // The empty company search listed six contacts.
        QCOMPARE(sortedByCompany.size(), 6);
        // One box per engine entry: context and number, then description, source, SQL state, native error.
        QCOMPARE(script.messages().size(), 2);
        QVector<prompt::Prompt> boxes;
        for (const prompt::Prompt& p : script.seen()) {
            if (p.kind == prompt::Kind::Message) boxes << p;
        }
        const QString source = engine == "sqlite" ? "SQLite" : "PostgreSQL";
        for (int i = 0; i < 2; ++i) {
            // Lines are joined with CRLF, one box per engine entry, and each box has five lines.
            const QStringList lines = script.messages().at(i).split("\r\n");
            QCOMPARE(lines.size(), 5);
            QVERIFY(lines.at(0).startsWith(i == 0 ? frmSearchContacts::kOkContext + ": " : frmSearchContacts::kSearchNameContext + ": "));
            QVERIFY(lines.at(1).startsWith("Description: ") && lines.at(1).size() > 13);
            QCOMPARE(lines.at(2), "Source: " + source);
            // Each engine reports its own SQL state for the renamed table.
            QCOMPARE(lines.at(3), QString(engine == "sqlite" ? "SQL State: HY000" : "SQL State: 42P01"));
            QVERIFY(lines.at(4).startsWith("Native Error: "));
            QCOMPARE(boxes.at(i).icon, prompt::Icon::None);
            QCOMPARE(boxes.at(i).title, QString("Vantrel Administrative Services"));
        }
        // The failed load wrote nothing into the tab.
        for (const char* name : {"txtReinsFirstName", "txtReinsLastName", "txtReinsCity", "txtReinsContactID"}) {
            QCOMPARE(f.c<QLineEdit>(name)->text(), QString());
        }
        QCOMPARE(f.c<QComboBox>("cboReinsuranceCompany")->currentIndex(), -1);
        QVERIFY(script.unexpected().isEmpty());

        // Without engine entries (an error raised before any statement): one critical box.
        admin::data::dbConn().close();
        ScriptedPrompter plain;
        plain.answer(Answer::Ok);
        prompt::ScopedPrompter plainScope(plain);
        try {
            admin::data::dbConn().query("SELECT 1");
        } catch (const Error& e) {
            admin::data::ShowDatabaseError("Context", e.number(), e.description());
        }
        QCOMPARE(plain.messages().size(), 1);
        // Without engine entries the box holds only the context and error number, in a critical
        // box with the plain title, instead of the five-line form.
        QVERIFY(plain.messages().first().startsWith("Context: 3709\r\n"));
        QCOMPARE(plain.seen().first().icon, prompt::Icon::Critical);
        QCOMPARE(plain.seen().first().title, QString("Vantrel"));
    }

    // The window's state lists: a failed state query shows its own message and start-up goes on.
    void stateQueryFailure() {
        ScriptedPrompter script;
        // Two answers are queued ahead of start for the error boxes the failed state reads raise.
        script.answer(Answer::Ok);
        script.answer(Answer::Ok);
        prompt::ScopedPrompter scope(script);
        test::AdminWindowFixture f(QStringLiteral("sqlite"));
        // With Name renamed, the state query fails.
        f.db->connection().executeRaw("ALTER TABLE StateRef RENAME COLUMN Name TO NameGone");
        QVERIFY(f.start());
        // One message for each tab whose state list the failed read leaves empty.
        QVERIFY(!script.messages().isEmpty());
        for (const prompt::Prompt& p : script.seen()) {
            QVERIFY(p.text.startsWith(admin::data::kGetStatesError));
            QVERIFY(p.text.contains(" Error Description "));
            QCOMPARE(p.icon, prompt::Icon::Critical);
        }
        QVERIFY(f.items("cboReinsState").isEmpty());
        // An empty state list gives an empty state code.
        QCOMPARE(f.window->GetStateCodeFromCombo(f.c<QComboBox>("cboReinsState")), QString());
    }
};

QTEST_MAIN(TestAdminContacts)
#include "tst_admin_contacts.moc"
