#include <QComboBox>
#include <QSignalSpy>
#include <QtTest>

#include "platform/prompt/ScriptedPrompter.h"
#include "shared/CountryStateLists.h"
#include "shared/ProgramConnection.h"
#include "support/ProgramDatabase.h"

using namespace vantrel;

namespace {

QStringList Texts(const QComboBox& combo) {
    QStringList texts;
    for (int i = 0; i < combo.count(); ++i) texts << combo.itemText(i);
    return texts;
}

// A state whose stored values carry blanks, sorted first by its name, and a Canadian one sorted last.
void AddPaddedStates(test::TestDatabase& t) {
    t.connection().execute(
        "INSERT INTO StateRef (State_Code, Country_Code, Abbreviation, Name) VALUES "
        "(' PR ', ' USA ', ' PR ', ' Aaa Puerto Rico '), ('ZZ', 'CAN', 'ZZ', 'Zzz Territory')");
}

}  // namespace

class TestSharedCountryStateLists : public QObject {
    Q_OBJECT
private slots:
    // The list holds the names in the database's name order, each entry's item data its position in
    // the collection, with every value trimmed.
    void stateListOrderAndItemData_data() { test::AddEngineRows(); }
    void stateListOrderAndItemData() {
        QFETCH(QString, engine);
        test::ProgramDatabase t(engine);
        AddPaddedStates(t);
        prompt::ScriptedPrompter prompter;
        prompt::ScopedPrompter scoped(prompter);
        shared::CountryStateLists lists;
        QComboBox combo;

        QVERIFY(lists.PopulateStateCombo(&combo, "", ""));
        const QStringList names = test::ColumnValues(
            t.connection().query("SELECT Name FROM StateRef ORDER BY Name, State_Code"), "Name");
        QStringList trimmed;
        for (const QString& n : names) trimmed << n.trimmed();
        QCOMPARE(Texts(combo), trimmed);
        QCOMPARE(combo.itemText(0), QString("Aaa Puerto Rico"));
        QCOMPARE(combo.itemText(combo.count() - 1), QString("Zzz Territory"));
        for (int i = 0; i < combo.count(); ++i) {
            const int position = combo.itemData(i).toInt();
            QCOMPARE(lists.colState().at(position - 1).Name, combo.itemText(i));
        }
        const auto& padded = lists.colState().first();
        QCOMPARE(QStringList({padded.State_Code, padded.Country_Code, padded.Abbreviation, padded.Name}),
                 QStringList({"PR", "USA", "PR", "Aaa Puerto Rico"}));

        // The filter keeps the collection's positions: item data still names the entry.
        QVERIFY(lists.PopulateStateCombo(&combo, "ZZ", "CAN"));
        QCOMPARE(combo.currentText(), QString("Zzz Territory"));
        QCOMPARE(combo.itemData(combo.currentIndex()).toInt(), lists.colState().size());
        QVERIFY(prompter.seen().isEmpty());
    }

    // Filling with a country filter and a code to select; reading the code back; selecting by code.
    void stateSelection_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("shown");  // "" = no entry selected
        QTest::addColumn<QString>("read");
        for (const QString& e : test::Engines()) {
            test::EngineRow(e, "Canada, none asked") << "CAN" << "" << "" << "";
            test::EngineRow(e, "Canada, Ontario") << "CAN" << "ON" << "Ontario" << "ON";
            test::EngineRow(e, "Canada, a US code") << "CAN" << "TX" << "" << "";
            test::EngineRow(e, "every state, Texas") << "" << "TX" << "Texas" << "TX";
            test::EngineRow(e, "USA, unknown code") << "USA" << "QQ" << "" << "";
            test::EngineRow(e, "USA, code padded in the table") << "USA" << "PR" << "Aaa Puerto Rico" << "PR";
            test::EngineRow(e, "codes in other letter case") << "usa" << "tx" << "Texas" << "TX";
        }
    }
    void stateSelection() {
        QFETCH(QString, engine);
        QFETCH(QString, filter);
        QFETCH(QString, code);
        QFETCH(QString, shown);
        QFETCH(QString, read);
        test::ProgramDatabase t(engine);
        AddPaddedStates(t);
        shared::CountryStateLists lists;
        QComboBox combo;
        QSignalSpy clicks(&combo, &QComboBox::activated);

        QVERIFY(lists.PopulateStateCombo(&combo, code, filter));
        QCOMPARE(combo.currentIndex() < 0 ? QString() : combo.currentText(), shown);
        QCOMPARE(lists.GetStateCodeFromCombo(&combo), read);
        QCOMPARE(clicks.size(), 1);
        for (int i = 0; i < combo.count(); ++i) {
            const auto& state = lists.colState().at(combo.itemData(i).toInt() - 1);
            QVERIFY(filter.isEmpty() || state.Country_Code.compare(filter, Qt::CaseInsensitive) == 0);
        }
        const int expectedCount = filter.isEmpty()
                                      ? lists.colState().size()
                                      : std::count_if(lists.colState().begin(), lists.colState().end(),
                                                      [&](const auto& s) { return s.Country_Code.compare(filter, Qt::CaseInsensitive) == 0; });
        QCOMPARE(combo.count(), expectedCount);
    }

    // Selecting by code: the name's entry, none for "" or an unknown code, the selection kept for a
    // state the list does not hold; each selection made raises the click, also when it changes nothing.
    void setComboStateCode_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("clicks");
        for (const QString& e : test::Engines()) {
            test::EngineRow(e, "another state") << "CA" << "California" << 1;
            test::EngineRow(e, "the state selected") << "TX" << "Texas" << 1;
            test::EngineRow(e, "empty code") << "" << "" << 1;
            test::EngineRow(e, "unknown code") << "QQ" << "" << 1;
            test::EngineRow(e, "code in other letter case") << "ca" << "California" << 1;
            test::EngineRow(e, "state of another country") << "ON" << "Texas" << 0;
        }
    }
    void setComboStateCode() {
        QFETCH(QString, engine);
        QFETCH(QString, code);
        QFETCH(QString, shown);
        QFETCH(int, clicks);
        test::ProgramDatabase t(engine);
        shared::CountryStateLists lists;
        QComboBox combo;
        QVERIFY(lists.PopulateStateCombo(&combo, "TX", "USA"));
        QSignalSpy spy(&combo, &QComboBox::activated);

        lists.SetComboStateCode(&combo, code);
        QCOMPARE(combo.currentIndex() < 0 ? QString() : combo.currentText(), shown);
        QCOMPARE(spy.size(), clicks);
        if (clicks) QCOMPARE(spy.first().first().toInt(), combo.currentIndex());
    }

    // The country list: every country by name, the code's entry selected, codes read back, and the
    // click's handler already seeing the new country (as the state rule of the applicant tab needs).
    void countries_data() { test::AddEngineRows(); }
    void countries() {
        QFETCH(QString, engine);
        test::ProgramDatabase t(engine);
        shared::CountryStateLists lists;
        QComboBox combo;
        QStringList seen;
        QObject::connect(&combo, &QComboBox::activated, [&] { seen << lists.GetCountryCodeFromCombo(&combo); });

        QVERIFY(lists.PopulateCountryCombo(&combo, "USA"));
        QCOMPARE(Texts(combo), test::ColumnValues(t.connection().query("SELECT Name FROM CountryRef ORDER BY Name, CountryCode"), "Name"));
        QCOMPARE(combo.currentText(), QString("United States"));
        lists.SetComboCountryCode(&combo, "CAN");
        QCOMPARE(combo.currentText(), QString("Canada"));
        lists.SetComboCountryCode(&combo, "CAN");
        lists.SetComboCountryCode(&combo, "");
        QCOMPARE(combo.currentIndex(), -1);
        lists.SetComboCountryCode(&combo, "XYZ");
        QCOMPARE(seen, QStringList({"USA", "CAN", "CAN", "", ""}));
        QCOMPARE(lists.GetCountryCodeFromCombo(&combo), QString());

        QVERIFY(lists.PopulateCountryCombo(&combo, "NOPE"));
        QCOMPARE(combo.currentIndex(), -1);
        // A list not filled from the collection reads as no country.
        QComboBox foreign;
        foreign.addItem("Canada");
        QCOMPARE(lists.GetCountryCodeFromCombo(&foreign), QString());
        QCOMPARE(lists.GetCountryCodeFromCombo(nullptr), QString());
    }

    // Failures: a state table that cannot be read, a code that occurs twice once trimmed, no list.
    void failures_data() { test::AddEngineRows(); }
    void failures() {
        QFETCH(QString, engine);
        test::ProgramDatabase t(engine);
        t.connection().execute(
            "INSERT INTO StateRef (State_Code, Country_Code, Abbreviation, Name) VALUES ('TX ', 'USA', 'TX', 'Texas Two')");
        prompt::ScriptedPrompter prompter;
        prompter.answer(prompt::Answer::Ok).answer(prompt::Answer::Ok).answer(prompt::Answer::Ok);
        prompt::ScopedPrompter scoped(prompter);
        shared::CountryStateLists lists;
        QComboBox combo;

        // The second Texas stops the load: the states before it stay.
        QVERIFY(lists.PopulateStateCombo(&combo, "", ""));
        QCOMPARE(prompter.messages(),
                 QStringList({"Error Loading State Collection: 457\r\n"
                              "This key is already associated with an element of this collection"}));
        QCOMPARE(prompter.seen().first().icon, prompt::Icon::Critical);
        QCOMPARE(prompter.seen().first().title, QString("Vantrel"));
        QCOMPARE(combo.itemText(combo.count() - 1), QString("Texas"));
        QCOMPARE(lists.colState().size(),
                 t.connection().query("SELECT COUNT(*) AS n FROM StateRef WHERE Name < 'Texas Two'").at(0, 0).toInt());

        QVERIFY(!lists.PopulateStateCombo(nullptr, "", "USA"));
        QCOMPARE(prompter.messages().last(),
                 QString("Error Populating State Combo: 91\r\nObject variable or With block variable not set"));
        QCOMPARE(prompter.seen().last().icon, prompt::Icon::Critical);

        // No table at all: the message, then an empty list and no code.
        t.connection().execute("ALTER TABLE CountryRef RENAME TO CountryGone");
        QVERIFY(lists.PopulateCountryCombo(&combo, "USA"));
        QVERIFY(prompter.messages().last().startsWith("Error Loading Country Collection: "));
        QCOMPARE(combo.count(), 0);
        QCOMPARE(lists.GetCountryCodeFromCombo(&combo), QString());
        QCOMPARE(prompter.unexpected(), QStringList());
        QCOMPARE(prompter.pending(), 0);
    }

    // Another program's own state query fills its collection.
    void ownStateQuery_data() { test::AddEngineRows(); }
    void ownStateQuery() {
        QFETCH(QString, engine);
        test::ProgramDatabase t(engine);
        shared::CountryStateLists lists([] {
            return shared::OpenRecordset("SELECT * FROM StateRef WHERE Country_Code = ? ORDER BY Name", {"CAN"});
        });
        QComboBox combo;
        QVERIFY(lists.PopulateStateCombo(&combo, "BC", ""));
        QCOMPARE(combo.currentText(), QString("British Columbia"));
        QCOMPARE(combo.itemText(0), QString("Alberta"));
        QCOMPARE(combo.count(), lists.colState().size());
        QCOMPARE(lists.GetStateCodeFromCombo(&combo), QString("BC"));
    }
};

QTEST_MAIN(TestSharedCountryStateLists)
#include "tst_shared_country_state_lists.moc"
