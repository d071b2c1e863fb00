/*
 * Runs the applicant data functions against each database engine and checks the stored rows and
 * search results. Covered are inserting under the duplicate rule, stored values, plan lookup,
 * updates, impairments, the primary applicant and the case searches. Each test builds a World: a
 * fresh program database with one case open in a fake case window. The functions read the case
 * from window.plngCaseID and leave the applicant they wrote or matched in mlngApplicantID. The
 * folded-search test works out its expected names on its own with db::FoldCase and a regular
 * expression, then compares them with both search functions.
 */
#include <QRegularExpression>
#include <QtTest>

#include "console/data/Applicants.h"
#include "console/data/Database.h"
#include "platform/core/Error.h"
#include "platform/db/TextFold.h"
#include "support/FakeCaseWindow.h"
#include "support/ProgramDatabase.h"

using namespace vantrel;

namespace {

// Builds a full applicant where only the names, the national identifier and the birth state vary.
// DOB, residence, flags and plan are fixed, so two calls differ only in what the duplicate rule
// compares. The plan "Sample Term 20" must exist in the database, because an unknown plan name
// makes the insert fail.
data::ApplicantFields person(const QString& first, const QString& surname, const QString& ssn = QString(),
                             const QString& birthState = QStringLiteral("CA")) {
    data::ApplicantFields a;
    a.FirstName = first;
    a.Surname = surname;
    a.MiddleName = QStringLiteral("Q");
    a.NationalIdentifier = ssn;
    a.DOB = QDate(1980, 7, 14);
    a.BirthCountryCode = QStringLiteral("USA");
    a.BirthStateCode = birthState;
    a.ResidenceCountryCode = QStringLiteral("CAN");
    a.ResidenceStateCode = QStringLiteral("ON");
    a.Occupation = QStringLiteral("Pilot");
    a.UserDefText = QStringLiteral("udt");
    a.Gender = 0;
    a.SmokeFlag = 1;
    a.PrimaryFlag = 1;
    a.PlanName = QStringLiteral("Sample Term 20");
    return a;
}

}  // namespace

class TestDataApplicants : public QObject {
    Q_OBJECT

    // The program's database with a case open in a fake case window.
    struct World : test::ProgramDatabase {
        // Adds case "APP-1" and stores its id as text in the window, which is where the data
        // functions look for the current case.
        explicit World(const QString& engine) : ProgramDatabase(engine) {
            caseId = rows.addCase("APP-1");
            window.plngCaseID = QString::number(caseId);
        }
        test::FakeCaseWindow window;
        qint64 caseId = 0;
    };

private slots:
    // Result 2 means rejected as a duplicate and 0 means inserted. A second applicant is rejected
    // when the first name (in any letter case), the identifier and the birth state all match, even
    // if the surname differs. Changing any one of those three lets the insert through.
    void insertAndTheDuplicateRule_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("surname");
        QTest::addColumn<QString>("ssn");
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("result");
        for (const QString& e : test::Engines()) {
            // The case already holds Ann Lee, SSN 123, born in CA.
            QTest::addRow("%s same person", qPrintable(e)) << e << "Ann" << "Lee" << "123" << "CA" << 2;
            // The lower-case "ann" still counts as a duplicate of "Ann".
            QTest::addRow("%s other surname still a duplicate", qPrintable(e)) << e << "ann" << "Smith" << "123" << "CA" << 2;
            QTest::addRow("%s other SSN", qPrintable(e)) << e << "Ann" << "Lee" << "456" << "CA" << 0;
            QTest::addRow("%s other birth state", qPrintable(e)) << e << "Ann" << "Lee" << "123" << "NY" << 0;
            QTest::addRow("%s other first name", qPrintable(e)) << e << "Bob" << "Lee" << "123" << "CA" << 0;
        }
    }
    // Inserts Ann Lee first, then the row's applicant, and checks the return code, the row count
    // and which applicant the window is left on.
    void insertAndTheDuplicateRule() {
        QFETCH(QString, engine);
        QFETCH(QString, first);
        QFETCH(QString, surname);
        QFETCH(QString, ssn);
        QFETCH(QString, state);
        QFETCH(int, result);
        World w(engine);
        QCOMPARE(data::InsertApplicant(w.window, person("Ann", "Lee", "123")), int(data::kApplicantInserted));
        const qint64 firstId = w.window.mlngApplicantID;
        QVERIFY(firstId > 0);
        QCOMPARE(data::InsertApplicant(w.window, person(first, surname, ssn, state)), result);
        // There are two rows when the second insert went through and still one when it was
        // rejected.
        QCOMPARE(w.rows.count("Applicant", "CaseID = ?", {w.caseId}), result == 0 ? 2 : 1);
        // The new applicant is the one just written, even when it has the same names as another.
        if (result == 0) {
            // A successful insert moves the window to the new applicant. The higher id and the
            // read-back identifier and state show it is the new row, not the first.
            QVERIFY(w.window.mlngApplicantID > firstId);
            const db::Recordset rs = data::GetCurrentApplicant(w.window);
            QCOMPARE(rs.value("NationalIdentifier").toString(), ssn);
            QCOMPARE(rs.value("BirthStateCode").toString(), state);
        } else {
            // A rejected duplicate leaves the window on the applicant that was already there.
            QCOMPARE(w.window.mlngApplicantID, firstId);
        }
    }

    void insertedValues_data() { test::AddEngineRows(); }
    void insertedValues() {
        QFETCH(QString, engine);
        World w(engine);
        // Non-ASCII letters, an apostrophe and a hyphen in the names must come back unchanged, and
        // the identifier is left empty.
        data::ApplicantFields a = person(QStringLiteral("Zoë"), QStringLiteral("O'Brien-Łukasz"), "");
        // A 3000-character occupation is stored and read back whole.
        a.Occupation = QString(3000, QLatin1Char('o'));
        QCOMPARE(data::InsertApplicant(w.window, a), 0);
        const db::Recordset rs = data::GetCurrentApplicant(w.window);
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(rs.value("Surname").toString(), a.Surname);
        QCOMPARE(rs.value("FirstName").toString(), a.FirstName);
        QCOMPARE(rs.value("Occupation").toString(), a.Occupation);
        // DOB comes back as a date-time, so only its date part is compared.
        QCOMPARE(db::Recordset::toDateTime(rs.value("DOB")).date(), a.DOB);
        QCOMPARE(rs.value("ResidenceStateCode").toString(), QStringLiteral("ON"));
        QCOMPARE(rs.value("Gender").toInt(), 0);
        QCOMPARE(rs.value("SmokeFlag").toInt(), 1);
        // ProductPlan holds the PlanID of the named plan, not the plan name.
        QCOMPARE(rs.value("ProductPlan").toLongLong(),
                 w.rows.scalar("SELECT PlanID FROM Plans WHERE PlanName = 'Sample Term 20'").toLongLong());
        // Two empty identifiers with equal first names and birth states are the same person.
        QCOMPARE(data::InsertApplicant(w.window, person(QStringLiteral("Zoë"), "Other", "")), 2);
        // After the rejected duplicate, both name readers still return the first applicant, one
        // through the window and one by id.
        QCOMPARE(data::GetCurrentApplicantName(w.window).value("Surname").toString(), a.Surname);
        QCOMPARE(data::GetApplicantName(w.window.mlngApplicantID).value("FirstName").toString(), a.FirstName);
        // Another case's current applicant is not this case's.
        w.window.plngCaseID = QString::number(w.rows.addCase("APP-2"));
        QCOMPARE(data::GetCurrentApplicant(w.window).recordCount(), 0);
    }

    void unknownPlanWritesNothing_data() { test::AddEngineRows(); }
    void unknownPlanWritesNothing() {
        QFETCH(QString, engine);
        World w(engine);
        // Neither an unknown plan name nor an empty one writes a row, as the count of 0 below
        // confirms.
        for (const QString& plan : {QStringLiteral("No Such Plan"), QString()}) {
            data::ApplicantFields a = person("Ann", "Lee");
            a.PlanName = plan;
            QCOMPARE(data::InsertApplicant(w.window, a), int(data::kApplicantNotInserted));
        }
        QCOMPARE(w.rows.count("Applicant"), 0);
        // With no case id in the window, the insert reports not-inserted instead of throwing.
        w.window.plngCaseID.clear();
        QCOMPARE(data::InsertApplicant(w.window, person("Ann", "Lee")), int(data::kApplicantNotInserted));
    }

    void update_data() { test::AddEngineRows(); }
    // UpdateApplicant returns whether it wrote. The plan is matched by name without regard to
    // letter case, since "sample universal life" finds 'Sample Universal Life'.
    void update() {
        QFETCH(QString, engine);
        World w(engine);
        QCOMPARE(data::InsertApplicant(w.window, person("Ann", "Lee", "1")), 0);
        const qint64 id = w.window.mlngApplicantID;
        data::ApplicantFields changed = person("Anne", "Lee-Smith", "2", "NY");
        changed.PlanName = "sample universal life";
        changed.PrimaryFlag = 0;
        QVERIFY(data::UpdateApplicant(w.window, id, changed));
        db::Recordset rs = data::GetCurrentApplicant(w.window);
        QCOMPARE(rs.value("FirstName").toString(), QStringLiteral("Anne"));
        QCOMPARE(rs.value("BirthStateCode").toString(), QStringLiteral("NY"));
        QCOMPARE(rs.value("PrimaryFlag").toInt(), 0);
        QCOMPARE(rs.value("ProductPlan").toLongLong(),
                 w.rows.scalar("SELECT PlanID FROM Plans WHERE PlanName = 'Sample Universal Life'").toLongLong());
        // An unknown plan makes the whole update fail. The surname changed alongside it must stay
        // at its earlier value.
        changed.PlanName = "Gone";
        changed.Surname = "Never";
        QVERIFY(!data::UpdateApplicant(w.window, id, changed));
        QCOMPARE(data::GetCurrentApplicant(w.window).value("Surname").toString(), QStringLiteral("Lee-Smith"));
    }

    void impairments_data() { test::AddEngineRows(); }
    // Impairments are added by description, matched without regard to letter case. An unknown
    // description and one the applicant already has both return false. The delete clears every
    // impairment of the current applicant.
    void impairments() {
        QFETCH(QString, engine);
        World w(engine);
        QCOMPARE(data::InsertApplicant(w.window, person("Ann", "Lee")), 0);
        // The descriptions are read in ImpairmentID order, so known.at(0) and known.at(2) are the
        // first and third reference entries.
        const QStringList known = test::ColumnValues(w.connection().query("SELECT Description FROM ImpairmentRef ORDER BY ImpairmentID"),
                                         "Description");
        QVERIFY(data::AddCurrentApplicantImpairment(w.window, known.at(0)));
        QVERIFY(data::AddCurrentApplicantImpairment(w.window, known.at(2).toUpper()));
        QVERIFY(!data::AddCurrentApplicantImpairment(w.window, "No such impairment"));
        QVERIFY(!data::AddCurrentApplicantImpairment(w.window, known.at(0)));  // already there
        const db::Recordset rs = data::GetCurrentApplicantImpairments(w.window);
        QCOMPARE(test::ColumnValues(rs, "Description"), QStringList({known.at(0), known.at(2)}));
        QVERIFY(rs.indexOf("ApplicantID") >= 0);
        QVERIFY(data::DeleteCurrentApplicantImpairments(w.window));
        QCOMPARE(data::GetCurrentApplicantImpairments(w.window).recordCount(), 0);
    }

    void primaryApplicant_data() { test::AddEngineRows(); }
    void primaryApplicant() {
        QFETCH(QString, engine);
        World w(engine);
        // Returns -1 while the case has no primary applicant.
        QCOMPARE(data::GetPrimaryApplicantID(w.window), qint64(-1));
        const qint64 second = w.rows.addApplicant(w.caseId, "B", "B", false);
        // The primary is added after a non-primary one, so it is found by its flag and not by its
        // position.
        const qint64 primary = w.rows.addApplicant(w.caseId, "A", "A", true);
        QCOMPARE(data::GetPrimaryApplicantID(w.window), primary);
        // Lists every applicant of the case, primary or not, in the order they were added here.
        QCOMPARE(test::ColumnValues(data::GetCaseApplicantIDs(w.window), "ApplicantID"),
                 QStringList({QString::number(second), QString::number(primary)}));
        w.window.plngCaseID.clear();
        // Unlike InsertApplicant, this lookup throws Error when the window holds no case id.
        QVERIFY_THROWS_EXCEPTION(Error, data::GetPrimaryApplicantID(w.window));
    }

    void searches_data() { test::AddEngineRows(); }
    // Case numbers are APP-1, APX-9, ZZ-1 and 50%_OFF. APX-9 has two primary applicants, and
    // 50%_OFF has a surname containing a backslash. That lets the checks show which characters
    // each search treats as wildcards.
    void searches() {
        QFETCH(QString, engine);
        World w(engine);
        const qint64 c1 = w.caseId;
        const qint64 c2 = w.rows.addCase("APX-9");
        const qint64 c3 = w.rows.addCase("ZZ-1");
        const qint64 c4 = w.rows.addCase("50%_OFF");
        w.rows.addApplicant(c1, "Young", "Amy", true);
        w.rows.addApplicant(c1, "O'Brien", "Sean", false);
        w.rows.addApplicant(c2, "Adams", "Zed", true);
        w.rows.addApplicant(c2, "Adams", "Abe", true);
        w.rows.addApplicant(c3, "obrian", "Pat", true);
        w.rows.addApplicant(c4, "Ng", "Al", true);
        w.rows.addApplicant(c4, "Back\\slash", "Bo", false);

        // "ap" matches APP-1 and APX-9. Their primaries are ordered by surname and then first
        // name: Adams Abe, Adams Zed, Young Amy.
        db::Recordset rs = data::FindCasesByApplicationNumber("ap");
        QCOMPARE(rs.fieldNames().join(',').toLower(), QStringLiteral("surname,firstname,middlename,dob,caseid,applicationid"));
        // Primary applicants only, by surname then first name; "%" and "_" typed are wildcards.
        QCOMPARE(test::ColumnValues(rs, "FirstName"), QStringList({"Abe", "Zed", "Amy"}));
        // The "_" matches the single "P" in APX, so only that case's two primaries are found.
        QCOMPARE(test::ColumnValues(data::FindCasesByApplicationNumber("A_X"), "FirstName"), QStringList({"Abe", "Zed"}));
        QCOMPARE(test::ColumnValues(data::FindCasesByApplicationNumber("5%"), "Surname"), QStringList{"Ng"});
        QCOMPARE(test::ColumnValues(data::FindCasesByApplicationNumber("50%_"), "Surname"), QStringList{"Ng"});
        QCOMPARE(test::ColumnValues(data::FindCasesByApplicationNumber("50%_off"), "Surname"), QStringList{"Ng"});
        QCOMPARE(data::FindCasesByApplicationNumber("QQ").recordCount(), 0);
        // An empty prefix matches every case and returns the five primary applicants: Amy, Zed,
        // Abe, Pat and Al.
        QCOMPARE(data::FindCasesByApplicationNumber("").recordCount(), 5);

        // Any applicant whose surname begins with the prefix, in any letter case.
        db::Recordset bySurname = data::FindCasesBySurname("o'b");
        // Only Sean's surname begins with "o'b". The search returns him even though he is not a
        // primary applicant.
        QCOMPARE(test::ColumnValues(bySurname, "FirstName"), QStringList{"Sean"});
        QCOMPARE(data::FindCasesBySurname("OB").recordCount(), 1);
        // An empty prefix returns all seven applicants.
        QCOMPARE(data::FindCasesBySurname("").recordCount(), 7);
        // A typed backslash is matched literally.
        QCOMPARE(test::ColumnValues(data::FindCasesBySurname("back\\"), "FirstName"), QStringList{"Bo"});
        // In the surname search "_" is a literal character, unlike in the number search. So
        // "Back\s_" does not match "Back\slash", and "O_B" matches nothing.
        QCOMPARE(data::FindCasesBySurname("Back\\s_").recordCount(), 0);
        QCOMPARE(data::FindCasesBySurname("O_B").recordCount(), 0);

        // The primary applicants of the cases found: Sean is no primary, Amy of his case is.
        db::Recordset ids = data::FindCasesBySurname("o");
        QCOMPARE(ids.recordCount(), 2);
        // Each found case yields its primary applicant, ordered by surname: obrian's Pat, then
        // Young's Amy.
        QCOMPARE(test::ColumnValues(data::FindCasesByCaseIDs(ids), "FirstName"), QStringList({"Pat", "Amy"}));
        // FindCasesByCaseIDs reads the input recordset up to its end. A second call on the same,
        // already consumed recordset returns one that is not open and has no rows.
        QVERIFY(ids.eof());
        const db::Recordset none = data::FindCasesByCaseIDs(ids);
        QVERIFY(!none.isOpen());
        QCOMPARE(none.recordCount(), 0);
    }

    // Both searches find, on both engines, every name whose beginning folds to what the prefix
    // folds to: each cased letter in any case, the three sigmas alike, a capital dotted I as the
    // "i" it lowers to, the Kelvin sign as "k", letters beyond the BMP, and prefixes of more
    // letters than SQLite's index ranges follow.
    void foldedSearchesFindEveryCase_data() { test::AddEngineRows(); }
    // Each name gets its own case numbered "N-" plus the name, so the same prefix can be checked
    // against both the surname search and the number search.
    void foldedSearchesFindEveryCase() {
        QFETCH(QString, engine);
        World w(engine);
        const QStringList names{"Müller", "MÜLLER", "Mueller", "Ñúñez", "ÑÚÑEZ", "Øster", "øster", "Oster", "Кузнецова",
                                "КУЗНЕЦОВ", "Кузьмин", "Παπας", "ΠΑΠΑΣ", "Παπασίδης", "Istanbul", "İstanbul", "ıstanbul",
                                "\u212Aelvin", "kelvin", "Straße", "STRASSE", "\u01C5emal", "\u01C4EMAL",
                                "\U00010428\U0001042F", "\U00010400\U00010407", "O'Neil", "o_neil"};
        for (const QString& name : names) {
            const qint64 c = w.rows.addCase(QStringLiteral("N-") + name);
            w.rows.addApplicant(c, name, QStringLiteral("F"), true);
        }
        const QStringList prefixes{"MÜLLER", "ñúñez", "øster", "КУЗ", "кузнецов", "ΠΑΠ", "ΠΑΠΑΣ", "παπας", "ISTANBUL", "i",
                                   "İ", "k", "\u212A", "STRAß", "\u01C6", "\U00010400", "o_", "n-o_", "N-ΠΑΠΑς"};
        for (const QString& prefix : prefixes) {
            QStringList expected, expectedNumbers;
            for (const QString& name : names) {
                // The surname search is expected to return exactly the names whose folded form
                // starts with the folded prefix.
                if (db::FoldCase(name).startsWith(db::FoldCase(prefix))) expected << name;
                const QString number = QStringLiteral("N-") + name;
                // The number's "_" is a wildcard: any one character.
                const QRegularExpression like(QStringLiteral("^") + QRegularExpression::escape(db::FoldCase(prefix)).replace(QStringLiteral("_"), QStringLiteral(".")));
                // The number search is expected to match the folded case number from its start,
                // with "_" matching any one character. For example, "n-o_" matches both "N-O'Neil"
                // and "N-o_neil".
                if (like.match(db::FoldCase(number)).hasMatch()) expectedNumbers << name;
            }
            expected.sort();
            expectedNumbers.sort();
            QStringList found = test::ColumnValues(data::FindCasesBySurname(prefix), "Surname");
            found.sort();
            // The prefix is put in front of both sides so that a failed comparison shows which
            // prefix went wrong.
            QCOMPARE(prefix + QStringLiteral(": ") + found.join(u','), prefix + QStringLiteral(": ") + expected.join(u','));
            QStringList byNumber = test::ColumnValues(data::FindCasesByApplicationNumber(prefix), "Surname");
            byNumber.sort();
            QCOMPARE(prefix + QStringLiteral(": ") + byNumber.join(u','), prefix + QStringLiteral(": ") + expectedNumbers.join(u','));
        }
        // Final sigma and capital sigma fold alike, so "ΠΑΠΑΣ" finds Παπας, ΠΑΠΑΣ and Παπασίδης.
        QCOMPARE(test::ColumnValues(data::FindCasesBySurname("ΠΑΠΑΣ"), "Surname").size(), 3);
    }

    // A long list of case ids travels as one value.
    void manyCaseIds_data() { test::AddEngineRows(); }
    // Passes 3001 ids, but only the last one names the real case. The other 3000 are multiples of
    // 7 of ids above the case id, so none of them equals it.
    void manyCaseIds() {
        QFETCH(QString, engine);
        World w(engine);
        QVector<QVariantList> data;
        for (int i = 1; i <= 3000; ++i) data << QVariantList{(w.caseId + i) * 7};
        // The real case id is given as text with a trailing space and must still match.
        data << QVariantList{QString::number(w.caseId) + QStringLiteral(" ")};
        w.rows.addApplicant(w.caseId, "Lee", "Ann", true);
        // An in-memory recordset with a single CaseID column, used as input to the search.
        db::Recordset input({"CaseID"}, data);
        QCOMPARE(data::FindCasesByCaseIDs(input).recordCount(), 1);
    }
};

QTEST_GUILESS_MAIN(TestDataApplicants)
#include "tst_data_applicants.moc"
