/*
 * Checks the console's reference-list readers and custom labels on every engine in
 * test::Engines(). Two function-local tables map a string key to a reader, one taking no argument
 * and one taking a row key, so each data row names its reader in a column and the test body looks
 * it up. Each case builds a fresh ProgramDatabase, runs its setup SQL through Run, calls the
 * reader and compares one column with test::ColumnValues. Labels are checked on a FakeCaseWindow,
 * and the last test drops a table to show that reader failures are thrown to the caller.
 */
#include <QtTest>
#include <functional>

#include "console/data/Database.h"
#include "console/data/ReferenceLists.h"
#include "platform/core/Error.h"
#include "shared/SqlValues.h"
#include "support/FakeCaseWindow.h"
#include "support/ProgramDatabase.h"

using namespace vantrel;

namespace {

using Reader = std::function<db::Recordset()>;
using IdReader = std::function<db::Recordset(qint64)>;

// Built once, on the first call, as a function-local static. The keys are the strings in the
// "reader" column of the data rows. A key missing from the map makes value() return an empty
// std::function, and calling that throws std::bad_function_call.
const QMap<QString, Reader>& Readers() {
    static const QMap<QString, Reader> readers = {
        {"statusNames", data::GetCedingStatusNames},
        {"companyNames", data::GetActiveCedingCompanyNames},
        {"administrators", data::GetActiveAdministrators},
        {"underwriters", data::GetActiveUnderwriters},
        {"reinsurerContacts", data::GetActiveReinsurerContacts},
        {"reinsurerNames", data::GetReinsurerNames},
        {"rateTable", data::GetRateTable},
        {"plans", data::GetPlans},
        {"impairments", data::GetImpairmentDescriptions},
        {"states", data::GetStates},
        {"countries", data::GetCountries},
        {"labels",
         [] {
             // ApplyCustomLabels writes into a window and returns nothing, so it runs against a
             // throwaway window and an empty Recordset is returned. Only whether it throws
             // matters, in errorsReachTheCaller.
             test::FakeCaseWindow window;
             data::ApplyCustomLabels(window);
             return db::Recordset();
         }},
    };
    return readers;
}

// The same lookup for readers that take a row key. The statusName entry narrows the qint64 key to
// int before passing it to GetCedingStatusName.
const QMap<QString, IdReader>& IdReaders() {
    static const QMap<QString, IdReader> readers = {
        {"companyById", data::GetCedingCompanyByID},
        {"contactName", data::GetCedingContactName},
        {"contactDefaults", data::GetCedingContactDefaults},
        {"rateById", data::GetRateByID},
        {"statusName", [](qint64 code) { return data::GetCedingStatusName(static_cast<int>(code)); }},
        {"planName", data::GetPlanName},
    };
    return readers;
}

// Runs the statements one by one, in list order, on the test connection, and does nothing for an
// empty list. The order matters where a list first empties Labels and then inserts into it.
void Run(test::TestDatabase& t, const QStringList& statements) {
    for (const QString& sql : statements) t.connection().execute(sql);
}

// Three administrator rows, one with its type in capitals and one inactive, plus one active
// underwriter. The expected lists show that the capitalised type still counts as an administrator,
// that the inactive row is left out, and that these rows sort by last name among the seeded
// contacts.
const QStringList kContactsSetup = {
    "INSERT INTO CedingContact (UserType, FirstName, LastName, Active) VALUES "
    "('Administrator', 'Zoe', 'Adams', 1), ('ADMINISTRATOR', 'Ivo', 'Baxter', 1), "
    "('Administrator', 'Old', 'Able', 0), ('Underwriter', 'Ulla', 'Aalto', 1)",
};

}  // namespace

class TestDataReferences : public QObject {
    Q_OBJECT
private slots:
    // Each list with a row added that insertion order, name order or a missing filter would misplace.
    void listsComeInTheirOrder_data() {
        // Each row gives a reader key into Readers(), the SQL to run first, the column to compare
        // and the values expected in it.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("whole");  // false: expected is the start of the list
        // Every case is added once for each engine the tests are configured to run.
        for (const QString& e : test::Engines()) {
            // The inserted row comes last in the table but has the lowest code. It comes first in
            // the list, so the list is ordered by CedingStatusCode, not by insertion or by name.
            test::EngineRow(e, "status names by code")
                << "statusNames"
                << QStringList{"INSERT INTO CedingStatusRef (CedingStatusCode, Name) VALUES (0, 'Withdrawn')"}
                << "Name"
                << QStringList{"Withdrawn", "Open", "Pending Info", "On Hold", "Placed", "Terminated", "Declined",
                               "Retained"}
                << true;
            // The new active company would sort first by name, yet it follows the seeded one, so
            // the order is by key. The inactive company inserted with it is absent.
            test::EngineRow(e, "active companies by key")
                << "companyNames"
                << QStringList{"INSERT INTO CedingCompany (Name, Active) VALUES ('Acme Assurance', 1), "
                               "('Bygone Life', 0)"}
                << "Name" << QStringList{"Sample Mutual Life Insurance Company", "Acme Assurance"} << true;
            test::EngineRow(e, "administrators by last name")
                << "administrators" << kContactsSetup << "LastName"
                << QStringList{"Adams", "Administrator", "Baxter", "Casewell"} << true;
            // Only the active Underwriter row from kContactsSetup joins the seeded underwriter;
            // the administrators are filtered out.
            test::EngineRow(e, "underwriters by last name")
                << "underwriters" << kContactsSetup << "LastName" << QStringList{"Aalto", "Writerton"} << true;
            // BestOffer is a position in this list, inactive reinsurers included.
            const QStringList aardvark{"INSERT INTO Reinsurer (Name, Active) VALUES ('Aardvark Re', 1)"};
            // The added reinsurer's name would sort first, yet it comes last, so the order is by
            // key. The seeded inactive reinsurer stays in its place in the list.
            test::EngineRow(e, "reinsurer names by key")
                << "reinsurerNames" << aardvark << "Name"
                << QStringList{"Northgate Re", "Halvorsen Life Re", "Brightwater Reinsurance", "Old Quay Re",
                               "Aardvark Re"}
                << true;
            // Same list read through its Active column. The fourth entry is 0, so the inactive
            // reinsurer is returned with its flag rather than filtered out.
            test::EngineRow(e, "reinsurers keep their active flag")
                << "reinsurerNames" << aardvark << "Active" << QStringList{"1", "1", "1", "0", "1"} << true;
            // The new rate has the highest RateID but lands between Factor 0 and 25, so the order
            // is by Factor. Only the first three values are compared.
            test::EngineRow(e, "rates by factor")
                << "rateTable" << QStringList{"INSERT INTO Rate (RateID, TableDesc, Factor) VALUES (18, 'Half', 10)"}
                << "Factor" << QStringList{"0", "10", "25"} << false;
            test::EngineRow(e, "plans by key")
                << "plans" << QStringList{"INSERT INTO Plans (PlanName, PlanDefault) VALUES ('Aaa Plan', 0)"}
                << "PlanName" << QStringList{"Sample Term 20", "Sample Universal Life", "Aaa Plan"} << true;
            // Key 0 puts a description that sorts late by name first in the list, which shows the
            // order is by key.
            test::EngineRow(e, "impairments by key")
                << "impairments"
                << QStringList{"INSERT INTO ImpairmentRef (ImpairmentID, Description) VALUES (0, 'Zoster')"}
                << "Description" << QStringList{"Zoster", "Hypertension"} << false;
            // Key order would start with Alberta (AB); a lower-case name sorts among the others.
            test::EngineRow(e, "states by name regardless of case")
                << "states"
                << QStringList{"INSERT INTO StateRef (State_Code, Country_Code, Abbreviation, Name) "
                               "VALUES ('ZZ', 'USA', 'ZZ', 'alpha Island')"}
                << "Name" << QStringList{"Alabama", "Alaska", "Alberta", "alpha Island", "Arizona"} << false;
            // The code ZZZ would put this country last by key, but its name puts it first, so the
            // order is by name.
            test::EngineRow(e, "countries by name")
                << "countries"
                << QStringList{"INSERT INTO CountryRef (CountryCode, Abbreviation, Name) "
                               "VALUES ('ZZZ', 'ZZ', 'Aaaland')"}
                << "Name" << QStringList{"Aaaland", "Afghanistan"} << false;
        }
    }
    // The reader is looked up by its key and called, and one column is taken from its rows. When
    // whole is false only as many leading values as expected are compared: three expected values
    // compare values.mid(0, 3).
    void listsComeInTheirOrder() {
        QFETCH(QString, engine);
        QFETCH(QString, reader);
        QFETCH(QStringList, setup);
        QFETCH(QString, field);
        QFETCH(QStringList, expected);
        QFETCH(bool, whole);
        test::ProgramDatabase t(engine);
        Run(t, setup);
        const QStringList values = test::ColumnValues(Readers().value(reader)(), field);
        if (whole) {
            QCOMPARE(values, expected);
        } else {
            QCOMPARE(values.mid(0, expected.size()), expected);
        }
    }

    void reinsurerContactsOfAnyReinsurerWithAKnownMethod_data() { test::AddEngineRows(); }
    // Setup activates the contact of the inactive reinsurer and adds two contacts the list must
    // leave out: an active one with receive method 99, which the test name calls unknown, and an
    // inactive one. Seven contacts remain, in the order shown.
    void reinsurerContactsOfAnyReinsurerWithAKnownMethod() {
        QFETCH(QString, engine);
        test::ProgramDatabase t(engine);
        Run(t, {
                   // Old Quay Re is inactive; its contact is listed all the same once active.
                   "UPDATE ReinsurerContact SET Active = 1 WHERE LastName = 'Oldfield'",
                   "INSERT INTO ReinsurerContact (ReinsurerID, ReceiveMethodID, FirstName, LastName, Active) "
                   "SELECT ReinsurerID, 99, 'Nora', 'Nomethod', 1 FROM Reinsurer WHERE Name = 'Halvorsen Life Re'",
                   "INSERT INTO ReinsurerContact (ReinsurerID, ReceiveMethodID, FirstName, LastName, Active) "
                   "SELECT ReinsurerID, 1, 'Gus', 'Gone', 0 FROM Reinsurer WHERE Name = 'Northgate Re'",
               });
        db::Recordset rs = data::GetActiveReinsurerContacts();
        QCOMPARE(test::ColumnValues(rs, "LastName"), QStringList({"Placeholder", "Mockridge", "Samplesen", "Demoulin", "Testwood",
                                                      "Fairlamb", "Oldfield"}));
        QStringList names;
        // Column names are lower-cased before comparing, because engines may report the case of
        // unquoted names differently (PostgreSQL folds them to lower case).
        for (const QString& n : rs.fieldNames()) names << n.toLower();
        QCOMPARE(names, QStringList({"reinsurercontactid", "firstname", "middlename", "lastname", "receivemethod",
                                     "name", "active"}));
        // The values on this row check that the joined columns, the receive method's description
        // and the reinsurer's name, come back alongside the contact's own fields.
        rs.setPosition(4);
        QCOMPARE(rs.value("FirstName").toString(), QStringLiteral("Mara"));
        QCOMPARE(rs.value("MiddleName").toString(), QStringLiteral("J"));
        QCOMPARE(rs.value("ReceiveMethod").toString(), QStringLiteral("Northgate Re Extranet"));
        QCOMPARE(rs.value("Name").toString(), QStringLiteral("Northgate Re"));
        QCOMPARE(rs.value("Active").toInt(), 1);
    }

    // Lookups by key find inactive rows too, and keys beyond 16 bits.
    void lookupsByKey_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("reader");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        for (const QString& e : test::Engines()) {
            test::EngineRow(e, "inactive company") << "companyById" << qint64(40000) << "ID" << "DORMANT01";
            test::EngineRow(e, "inactive contact's name") << "contactName" << qint64(40001) << "LastName" << "Retired";
            test::EngineRow(e, "contact's default company")
                << "contactDefaults" << qint64(40001) << "DefaultCedingCompanyID" << "40000";
            test::EngineRow(e, "rate") << "rateById" << qint64(3) << "TableDesc" << "Table 2/B";
            test::EngineRow(e, "status name") << "statusName" << qint64(4) << "Name" << "Placed";
            // An empty expected string stands for no row at all, not for a row holding an empty
            // value.
            test::EngineRow(e, "no such company") << "companyById" << qint64(40002) << "ID" << QString();
            test::EngineRow(e, "plan name") << "planName" << qint64(40003) << "PlanName" << "Dormant Term";
            test::EngineRow(e, "no such plan") << "planName" << qint64(40004) << "PlanName" << QString();
        }
    }
    void lookupsByKey() {
        QFETCH(QString, engine);
        QFETCH(QString, reader);
        QFETCH(qint64, id);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        test::ProgramDatabase t(engine);
        // Inactive company and contact rows and an extra plan, each with an explicit key that the
        // data rows look up.
        Run(t, {
                   "INSERT INTO CedingCompany (CedingCompanyID, Name, ID, Active) VALUES (40000, 'Dormant Life', "
                   "'DORMANT01', 0)",
                   "INSERT INTO CedingContact (CedingContactID, DefaultCedingCompanyID, UserType, FirstName, "
                   "LastName, Active) VALUES (40001, 40000, 'Underwriter', 'Ina', 'Retired', 0)",
                   "INSERT INTO Plans (PlanID, PlanName, PlanDefault) VALUES (40003, 'Dormant Term', 0)",
               });
        const QStringList values = test::ColumnValues(IdReaders().value(reader)(id), field);
        // For the no-such-row cases the reader must return an empty list.
        QCOMPARE(values, expected.isEmpty() ? QStringList() : QStringList{expected});
    }

    // Each row gives setup SQL, a label array and index, and the caption expected there
    // afterwards. "before" is the caption the test body gives every label first, so expecting it
    // means no row was applied to that element.
    void customLabels_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QString>("array");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("expected");
        // Clears every delivered label row, so a case sees only the rows it inserts.
        const QString only = "DELETE FROM Labels";
        for (const QString& e : test::Engines()) {
            // With no setup, the delivered Labels rows are applied as they stand.
            test::EngineRow(e, "delivered caption") << QStringList() << "lblResponse" << 14 << "Reinsurer's Comments:";
            test::EngineRow(e, "edited caption")
                << QStringList{"UPDATE Labels SET FieldValue = '*Surname:' "
                               "WHERE FieldName = 'lblApplicant' AND lIndex = 3"}
                << "lblApplicant" << 3 << "*Surname:";
            test::EngineRow(e, "empty table") << QStringList{only} << "lblApplicant" << 1 << "before";
            // A NULL FieldValue leaves the caption as it was instead of blanking it.
            test::EngineRow(e, "null value kept")
                << QStringList{"UPDATE Labels SET FieldValue = NULL WHERE FieldName = 'lblBenefit' AND lIndex = 2"}
                << "lblBenefit" << 2 << "before";
            // The window may have other label arrays; only the four captioned ones are touched.
            test::EngineRow(e, "other array skipped")
                << QStringList{only, "INSERT INTO Labels VALUES ('lblOther', 0, 'No')"} << "lblOther" << 0 << "before";
            // The rows with indexes 4 and -1 fall outside lblContacts and are skipped without
            // ending the pass, so the later lblResponse row still takes effect.
            test::EngineRow(e, "index past the array, next row applied")
                << QStringList{only, "INSERT INTO Labels VALUES ('lblContacts', 4, 'No')",
                               "INSERT INTO Labels VALUES ('lblContacts', -1, 'No')",
                               "INSERT INTO Labels VALUES ('lblResponse', 0, 'Decision:')"}
                << "lblResponse" << 0 << "Decision:";
            // A row whose value equals the current caption does not stop the pass; the next row is
            // still applied.
            test::EngineRow(e, "equal caption, next row applied")
                << QStringList{only, "INSERT INTO Labels VALUES ('lblBenefit', 0, 'before')",
                               "INSERT INTO Labels VALUES ('lblBenefit', 1, 'Amount:')"}
                << "lblBenefit" << 1 << "Amount:";
            // Narrowed to 32 bits this index would be 1. PostgreSQL's lIndex cannot hold it.
            if (e == QLatin1String("sqlite")) {
                // 4294967297 is 2^32 + 1. Expecting lblContacts(1) to remain "before" shows that
                // the value is checked rather than cut to 32 bits.
                test::EngineRow(e, "index that would wrap")
                    << QStringList{only, "INSERT INTO Labels VALUES ('lblContacts', 4294967297, 'No')"}
                    << "lblContacts" << 1 << "before";
                // SQLite keeps a fraction in an INTEGER column; it is no index and is passed over.
                test::EngineRow(e, "fractional index")
                    << QStringList{only, "INSERT INTO Labels VALUES ('lblResponse', 0.5, 'No')"} << "lblResponse" << 1
                    << "before";
            }
        }
    }
    // The window's label map is the record of elements: its keys are compared before and after, so
    // applying labels must change captions only and never add an element.
    void customLabels() {
        QFETCH(QString, engine);
        QFETCH(QStringList, setup);
        QFETCH(QString, array);
        QFETCH(int, index);
        QFETCH(QString, expected);
        test::ProgramDatabase t(engine);
        Run(t, setup);
        test::FakeCaseWindow window;
        // Adds an element outside the four captioned arrays so that the "other array skipped" case
        // has something ApplyCustomLabels must leave alone.
        window.labels.insert({"lblOther", 0}, QString());
        // Every caption starts as "before", the value the data rows expect when nothing is
        // applied.
        for (auto it = window.labels.begin(); it != window.labels.end(); ++it) it.value() = QStringLiteral("before");
        const auto elements = window.labels.keys();
        data::ApplyCustomLabels(window);
        QCOMPARE(window.labelCaption(array, index), expected);
        QCOMPARE(window.labels.keys(), elements);  // no caption set on an element that does not exist
    }

    // One row per reader whose table is dropped: the status list, the reinsurer contacts through
    // the ReceiveMethod table they join, and the labels.
    void errorsReachTheCaller_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("table");
        for (const QString& e : test::Engines()) {
            test::EngineRow(e, "status names") << "statusNames" << "CedingStatusRef";
            test::EngineRow(e, "reinsurer contacts") << "reinsurerContacts" << "ReceiveMethod";
            test::EngineRow(e, "labels") << "labels" << "Labels";
        }
    }
    // With its table gone, the reader must throw Error (or a type derived from it) rather than
    // return an empty list or leave the labels as they were.
    void errorsReachTheCaller() {
        QFETCH(QString, engine);
        QFETCH(QString, reader);
        QFETCH(QString, table);
        test::ProgramDatabase t(engine);
        t.connection().executeRaw("DROP TABLE " + table);
        QVERIFY_THROWS_EXCEPTION(Error, Readers().value(reader)());
    }
};

// Runs the tests under a QCoreApplication, without a GUI application.
QTEST_GUILESS_MAIN(TestDataReferences)
#include "tst_data_references.moc"
