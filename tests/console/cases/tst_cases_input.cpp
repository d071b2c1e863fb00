#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QtTest>

#include "console/cases/CaseMgt.h"
#include "console/cases/InputFilters.h"
#include "console/cases/controls/CurrencyBox.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "support/Controls.h"
#include "support/DefaultLocale.h"
#include "support/ProgramDatabase.h"
#include "support/Focus.h"

#include <memory>

using namespace vantrel;
using cases::CurrencyBox;
using db::Currency;

Q_DECLARE_METATYPE(Qt::Key)
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

namespace {

constexpr int kNone = cases::kNoCharacter;

Currency Units(std::int64_t tenThousandths) { return Currency::fromUnits(tenThousandths); }

using test::FocusOn;

struct Chord {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};
// Chords that are no mnemonic of the case window.
const Chord kNoMnemonics[] = {
    {"Alt+S", Qt::Key_S, Qt::AltModifier},
    {"Alt+Z", Qt::Key_Z, Qt::AltModifier},
    {"Alt+Q", Qt::Key_Q, Qt::AltModifier},
    {"Alt+5", Qt::Key_5, Qt::AltModifier},
    {"Alt+Shift+Q", Qt::Key_Q, Qt::AltModifier | Qt::ShiftModifier},
    {"Ctrl+Alt+S", Qt::Key_S, Qt::AltModifier | Qt::ControlModifier},
    {"Ctrl+5", Qt::Key_5, Qt::ControlModifier},
    {"Ctrl+Q", Qt::Key_Q, Qt::ControlModifier},
};

}  // namespace

class TestCasesInput : public QObject {
    Q_OBJECT

    cases::CaseMgt& window() { return cases::CaseMgt::instance(); }
    // Shows the tab a control lies on without leaving the tab shown.
    void showTabOf(QWidget* control) {
        for (int tab = 0; tab < window().CaseTabs->count(); ++tab) {
            if (window().CaseTabs->widget(tab)->isAncestorOf(control) && window().CaseTabs->currentIndex() != tab) {
                window().mblnIgnoreTabClick = true;
                window().CaseTabs->setCurrentIndex(tab);
            }
        }
    }
    QLineEdit* elsewhere_ = nullptr;
    // The window opens a database of the test's own, never the one beside the program.
    std::unique_ptr<test::ProgramDatabase> db_;

private slots:
    void cleanupTestCase() {
        window().hide();
        db_.reset();
    }

    void initTestCase() {
        // A locale that writes amounts its own way must change nothing.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // The window's own boxes, with the filters its constructor installed.
        for (const char* name : {"txtFirstName", "txtMiddleName", "txtlastname", "txtSSN", "txtUserDefNum2", "txtDOB",
                                 "txtApplicationNum", "txtTotalFaceAmt"}) {
            QVERIFY2(window().findChild<QLineEdit*>(name), name);
        }
        for (const char* name : {"txttotalreinsuranceamt", "txtwpamt", "txtadbamt"}) {
            QVERIFY2(window().findChild<CurrencyBox*>(name), name);
        }
        QVERIFY(window().findChild<QPushButton*>("cmdGet"));
        db_ = std::make_unique<test::ProgramDatabase>(QStringLiteral("sqlite"));
        elsewhere_ = new QLineEdit(&window());
        elsewhere_->setObjectName("elsewhere");
        window().show();
        window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window()));
    }

    // Every filtered box: which typed character codes pass, given the box's text and selection.
    void filterTable_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("selectionLength");  // from the start of the text
        QTest::addColumn<bool>("passes");
        struct Row {
            const char* box;
            int code;
            const char* text;
            int selected;
            bool passes;
        };
        // The name character set, at the edges of each range it keeps or drops.
        const QList<QPair<int, bool>> nameSet = {
            {0, false},   {2, false},   {3, true},    {4, false},   {7, false},   {8, true},    {9, false},
            {13, false},  {21, false},  {22, true},   {23, false},  {24, true},   {25, false},  {26, true},
            {27, false},  {31, false},  {32, true},   {33, false},  {38, false},  {39, true},   {40, false},
            {44, false},  {45, true},   {46, true},   {47, false},  {48, true},   {57, true},   {58, true},
            {59, false},  {64, false},  {65, true},   {90, true},   {91, false},  {95, false},  {96, false},
            {97, true},   {122, true},  {123, true},  {124, false}, {127, false}, {233, false}, {kNone, true},
        };
        for (const char* box : {"txtFirstName", "txtMiddleName", "txtLastName", "txtlastname", "txtApplicationNum"}) {
            for (const auto& [code, passes] : nameSet) {
                QTest::addRow("%s %d", box, code) << box << code << "" << 0 << passes;
            }
        }
        const Row rows[] = {
            {"txtSSN", '0', "", 0, true},
            {"txtSSN", '9', "", 0, true},
            {"txtSSN", '-', "123", 0, true},
            {"txtSSN", 8, "123", 0, true},
            {"txtSSN", 'a', "", 0, false},
            {"txtSSN", '/', "", 0, false},
            {"txtSSN", ' ', "", 0, false},
            {"txtSSN", 13, "", 0, false},
            {"txtSSN", 22, "", 0, false},
            {"txtSSN", kNone, "", 0, true},
            {"txtUserDefNum2", '5', "", 0, true},
            {"txtUserDefNum2", 8, "1.5", 0, true},
            {"txtUserDefNum2", '.', "15", 0, true},
            {"txtUserDefNum2", '.', "1.5", 0, false},
            {"txtUserDefNum2", '.', "1.5", 3, true},  // the stop typed replaces the one selected
            {"txtUserDefNum2", '.', "1.5", 1, false},
            {"txtUserDefNum2", '-', "", 0, false},
            {"txtUserDefNum2", ',', "", 0, false},
            {"txtUserDefNum2", 'e', "", 0, false},
            {"txtUserDefNum2", kNone, "1.5", 0, true},
        };
        for (const Row& r : rows) {
            QTest::addRow("%s %d '%s' %d", r.box, r.code, r.text, r.selected) << r.box << r.code << r.text << r.selected
                                                                               << r.passes;
        }
        for (const char* box : {"txtTotalFaceAmt", "txttotalreinsuranceamt", "txtwpamt", "txtadbamt"}) {
            for (const auto& [code, passes] : QList<QPair<int, bool>>{{'0', true},
                                                                     {'9', true},
                                                                     {8, true},
                                                                     {'.', false},
                                                                     {'-', false},
                                                                     {',', false},
                                                                     {'$', false},
                                                                     {'a', false},
                                                                     {22, false},
                                                                     {13, false},
                                                                     {kNone, true}}) {
                QTest::addRow("%s %d", box, code) << box << code << "" << 0 << passes;
            }
        }
    }
    void filterTable() {
        QFETCH(QString, box);
        QFETCH(int, code);
        QFETCH(QString, text);
        QFETCH(int, selectionLength);
        QFETCH(bool, passes);
        const std::optional<cases::InputKind> kind = cases::InputKindOf(box);
        QVERIFY(kind.has_value());
        QCOMPARE(cases::KeyPasses(*kind, code, text, 0, selectionLength), passes);
    }

    // The code a key press gives: navigation and Tab none (so they always pass), editing keys
    // their control codes, and typed characters themselves.
    void keyCodes_data() {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        const Qt::KeyboardModifiers none = Qt::NoModifier;
        QTest::newRow("Tab") << Qt::Key_Tab << none << "\t" << kNone;
        QTest::newRow("Shift+Tab") << Qt::Key_Backtab << Qt::KeyboardModifiers(Qt::ShiftModifier) << "" << kNone;
        QTest::newRow("Left") << Qt::Key_Left << none << "" << kNone;
        QTest::newRow("Ctrl+Right") << Qt::Key_Right << Qt::KeyboardModifiers(Qt::ControlModifier) << "" << kNone;
        QTest::newRow("Home") << Qt::Key_Home << none << "" << kNone;
        QTest::newRow("End") << Qt::Key_End << none << "" << kNone;
        QTest::newRow("Delete") << Qt::Key_Delete << none << "\x7f" << kNone;
        QTest::newRow("F5") << Qt::Key_F5 << none << "" << kNone;
        QTest::newRow("Backspace") << Qt::Key_Backspace << none << "\b" << 8;
        QTest::newRow("Return") << Qt::Key_Return << none << "\r" << 13;
        QTest::newRow("keypad Enter") << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier) << "\r" << 13;
        QTest::newRow("Escape") << Qt::Key_Escape << none << "\x1b" << 27;
        QTest::newRow("Ctrl+C") << Qt::Key_C << Qt::KeyboardModifiers(Qt::ControlModifier) << "" << 3;
        QTest::newRow("Ctrl+V") << Qt::Key_V << Qt::KeyboardModifiers(Qt::ControlModifier) << "" << 22;
        QTest::newRow("Shift+Insert") << Qt::Key_Insert << Qt::KeyboardModifiers(Qt::ShiftModifier) << "" << 22;
        QTest::newRow("Ctrl+X") << Qt::Key_X << Qt::KeyboardModifiers(Qt::ControlModifier) << "" << 24;
        QTest::newRow("Ctrl+Z") << Qt::Key_Z << Qt::KeyboardModifiers(Qt::ControlModifier) << "" << 26;
        QTest::newRow("Ctrl+A") << Qt::Key_A << Qt::KeyboardModifiers(Qt::ControlModifier) << "\x01" << 1;
        QTest::newRow("a") << Qt::Key_A << none << "a" << int('a');
        QTest::newRow("A") << Qt::Key_A << Qt::KeyboardModifiers(Qt::ShiftModifier) << "A" << int('A');
        QTest::newRow("comma") << Qt::Key_Comma << none << "," << int(',');
        QTest::newRow("e acute") << Qt::Key_Eacute << none << QString(QChar(0xe9)) << 0xe9;
        // Alt chords type nothing; AltGr writes its character.
        QTest::newRow("Alt+S") << Qt::Key_S << Qt::KeyboardModifiers(Qt::AltModifier) << "s" << 0;
        QTest::newRow("Alt+5") << Qt::Key_5 << Qt::KeyboardModifiers(Qt::AltModifier) << "5" << 0;
        QTest::newRow("Alt+Shift+Q") << Qt::Key_Q << (Qt::AltModifier | Qt::ShiftModifier) << "Q" << 0;
        QTest::newRow("Alt+Left") << Qt::Key_Left << Qt::KeyboardModifiers(Qt::AltModifier) << "" << kNone;
        QTest::newRow("AltGr+Q") << Qt::Key_At << Qt::KeyboardModifiers(Qt::GroupSwitchModifier) << "@" << int('@');
    }
    void keyCodes() {
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, text);
        QFETCH(int, code);
        const QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        QCOMPARE(cases::KeyCharacterCode(event), code);
    }

    // The filters installed on the window's boxes, typed into as a user types.
    void typedIntoBoxes_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("last name") << "txtlastname" << "O'Brien-Smith Jr." << "O'Brien-Smith Jr.";
        QTest::newRow("comma dropped") << "txtlastname" << "Smith, John" << "Smith John";
        QTest::newRow("at and underscore dropped") << "txtFirstName" << "a@b_c" << "abc";
        QTest::newRow("colon and brace pass") << "txtMiddleName" << "a:{b" << "a:{b";
        QTest::newRow("application number") << "txtApplicationNum" << "AB-12/3.4" << "AB-123.4";
        QTest::newRow("SSN") << "txtSSN" << "123-45-6789" << "123-45-6789";
        QTest::newRow("SSN letters and slash") << "txtSSN" << "12a/3" << "123";
        QTest::newRow("user number one stop") << "txtUserDefNum2" << "1.5.2" << "1.52";
        QTest::newRow("user number sign") << "txtUserDefNum2" << "-2,5" << "25";
        QTest::newRow("name at most 50") << "txtFirstName" << QString(60, 'x') << QString(50, 'x');
        QTest::newRow("SSN at most 50") << "txtSSN" << QString(55, '1') << QString(50, '1');
    }
    void typedIntoBoxes() {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QLineEdit* edit = test::Control<QLineEdit>(window(), box);
        edit->clear();
        FocusOn(edit);
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), shown);
    }

    // Keys that type no character reach the box in every filtered box; Enter types nothing, and in
    // the application number runs Get App.
    void navigationAndEnter() {
        auto* get = test::Control<QPushButton>(window(), "cmdGet");
        QSignalSpy gets(get, &QPushButton::clicked);
        for (const char* name : {"txtFirstName", "txtApplicationNum", "txtSSN", "txtUserDefNum2", "txtTotalFaceAmt", "txtwpamt"}) {
            QLineEdit* edit = test::Control<QLineEdit>(window(), name);
            edit->clear();
            FocusOn(edit);
            QTest::keyClicks(edit, "23");
            QTest::keyClick(edit, Qt::Key_Home);
            QTest::keyClicks(edit, "1");
            QTest::keyClick(edit, Qt::Key_End);
            QTest::keyClick(edit, Qt::Key_Left);
            QTest::keyClick(edit, Qt::Key_Delete);
            QCOMPARE(edit->text(), QString("12"));
            // In the application number Enter runs Get App, which finds no case "12".
            prompt::ScriptedPrompter script;
            prompt::ScopedPrompter scope(script);
            const bool getsApp = edit == window().txtApplicationNum;
            if (getsApp) script.answer(prompt::Answer::Ok);
            QTest::keyClick(edit, Qt::Key_Return);
            QVERIFY(script.unexpected().isEmpty());
            if (getsApp) {
                QCOMPARE(script.messages(), QStringList{QStringLiteral("This Application Number does not exist.")});
            } else {
                QVERIFY(script.seen().isEmpty());
                QCOMPARE(edit->text(), QString("12"));
            }
            QTest::keyClick(edit, Qt::Key_Tab);
            QTRY_VERIFY2(!edit->hasFocus(), name);
        }
        QCOMPARE(gets.size(), 1);
        get->setEnabled(false);
        QTest::keyClick(window().txtApplicationNum, Qt::Key_Return);
        get->setEnabled(true);
        QCOMPARE(gets.size(), 1);
    }

    // Chords of Alt, or of Control, sent to the focused filtered box leave it as it was.
    void chordsTypeNothing_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        const QList<QPair<const char*, const char*>> boxes = {
            {"txtApplicationNum", "KB-1001"}, {"txtFirstName", "Ada"},      {"txtMiddleName", "Jo"},
            {"txtlastname", "Okafor"},        {"txtSSN", "123-45"},         {"txtTotalFaceAmt", "1500"},
            {"txttotalreinsuranceamt", "1500"}, {"txtwpamt", "1500"},       {"txtadbamt", "1500"},
            {"txtUserDefNum2", "1.5"},
        };
        for (const auto& [box, text] : boxes) {
            for (const Chord& chord : kNoMnemonics) {
                QTest::addRow("%s %s", box, chord.name) << box << text << chord.key << chord.modifiers;
            }
        }
    }
    void chordsTypeNothing() {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QLineEdit* edit = test::Control<QLineEdit>(window(), box);
        showTabOf(edit);
        FocusOn(edit);
        edit->setText(text);
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        QCOMPARE(edit->text(), text);
        QTest::keyClicks(QApplication::focusWidget(), "1");
        QCOMPARE(edit->text(), text + "1");
        FocusOn(elsewhere_);
        showTabOf(window().CaseTabs->widget(cases::kApplicantTab));
    }

    // The date of birth: the entry mask while in the box, the prompt when left without a date.
    void dateOfBirthMask_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("left");
        QTest::newRow("a date") << "01151970" << "01/15/1970";
        QTest::newRow("no such day") << "02301970" << "MM/DD/YYYY";
        QTest::newRow("month 13") << "13011970" << "MM/DD/YYYY";
        QTest::newRow("day 32") << "01321970" << "MM/DD/YYYY";
        QTest::newRow("part of a date") << "0115" << "MM/DD/YYYY";
        QTest::newRow("empty") << "" << "MM/DD/YYYY";
    }
    void dateOfBirthMask() {
        QFETCH(QString, typed);
        QFETCH(QString, left);
        QLineEdit* dob = test::Control<QLineEdit>(window(), "txtDOB");
        FocusOn(dob);
        dob->clear();
        QTest::keyClick(dob, Qt::Key_Home);
        QTest::keyClicks(dob, typed);
        FocusOn(elsewhere_);
        QCOMPARE(dob->text(), left);
        QTest::keyClicks(dob, "1");
        QCOMPARE(dob->text(), left);
        // Back in the box the entry mask returns; a date stays as it was.
        FocusOn(dob);
        QCOMPARE(dob->text(), left == "MM/DD/YYYY" ? QString("//") : left);
        QTest::keyClick(dob, Qt::Key_Home);
        if (left == "MM/DD/YYYY") {
            QTest::keyClicks(dob, "12311999");
            QCOMPARE(dob->text(), QString("12/31/1999"));
        }
        FocusOn(elsewhere_);
    }

    // The window's initialisation runs the check on an empty box, which then shows the prompt.
    void checkDateMaskOnAnEmptyBox() {
        QLineEdit box;
        box.setInputMask("99/99/9999");
        cases::CheckDateMask(&box);
        QCOMPARE(box.text(), QString("MM/DD/YYYY"));
        cases::SetDateMask(&box);
        QCOMPARE(box.text(), QString("//"));
        QTest::keyClicks(&box, "07041976");
        cases::SetDateMask(&box);
        cases::CheckDateMask(&box);
        QCOMPARE(box.text(), QString("07/04/1976"));
    }

    // The currency box: typed amounts are exact and shown in the US form once left; editing shows
    // the plain number; its own sign and separators are stripped from what is pasted.
    void currencyBoxTyped_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qlonglong>("units");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a million and a half") << "1500000" << 15000000000LL << "$1,500,000.00";
        QTest::newRow("point and sign refused") << "-12.5" << 1250000LL << "$125.00";
        QTest::newRow("nothing") << "" << 0LL << "$0.00";
        QTest::newRow("zero") << "0" << 0LL << "$0.00";
        QTest::newRow("three digits") << "999" << 9990000LL << "$999.00";
        QTest::newRow("a thousand") << "1000" << 10000000LL << "$1,000.00";
        QTest::newRow("large") << "123456789012" << 1234567890120000LL << "$123,456,789,012.00";
    }
    void currencyBoxTyped() {
        QFETCH(QString, typed);
        QFETCH(qlonglong, units);
        QFETCH(QString, shown);
        auto* box = test::Control<CurrencyBox>(window(), "txttotalreinsuranceamt");
        box->setValue(Currency());
        FocusOn(box);
        QCOMPARE(box->text(), QString());
        QTest::keyClicks(box, typed);
        QCOMPARE(box->value(), Units(units));
        FocusOn(elsewhere_);
        QCOMPARE(box->text(), shown);
        QCOMPARE(box->value(), Units(units));
        // Editing again shows the plain number and adds to it.
        FocusOn(box);
        QCOMPARE(box->text(), units ? Currency::fromUnits(units).toPlainString() : QString());
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClicks(box, "1");
        QCOMPARE(box->value(), Units(units * 10 + 10000));
        FocusOn(elsewhere_);
    }

    // Keys that reach a box before its focus does (a window not yet active) still make the amount.
    void currencyBoxTypedBeforeFocus() {
        CurrencyBox box;
        QCOMPARE(box.text(), QString("$0.00"));
        QTest::keyClicks(&box, "1500000.75-");
        QCOMPARE(box.value(), Units(15000007500LL));
        QCOMPARE(box.text(), QString("1500000.75"));
    }

    // A full name box of 50 characters outside the BMP: a typed letter is refused, one typed over
    // a selected character takes its place, and a paste fills what is left with whole characters.
    void nameLimitCountsCharacters() {
        const QString grin = QString::fromUcs4(U"\U0001F600");
        auto* box = test::Control<QLineEdit>(window(), "txtlastname");
        showTabOf(box);
        box->clear();
        FocusOn(box);
        QApplication::clipboard()->setText(grin.repeated(60));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(box->text(), grin.repeated(50));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_X);
        QCOMPARE(box->text(), grin.repeated(50));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_X);
        QCOMPARE(box->text(), grin.repeated(49) + "x");
        // Two characters deleted make room for two of a paste of three.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        QApplication::clipboard()->setText("abc");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(box->text(), "ab" + grin.repeated(47) + "x");
        box->clear();
    }

    // Text pasted whole into each currency box, in the C locale and in one whose decimal mark is
    // the comma: the box's own form and plain amounts are taken; a comma that separates no
    // thousands makes the paste refused whole, as letters do.
    void currencyBoxPasted_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("editing");  // the box's text right after the paste
        QTest::addColumn<qlonglong>("units");
        const struct {
            const char* name;
            const char* pasted;
            const char* editing;
            qlonglong units;
        } rows[] = {
            {"own form", "$1,500,000.00", "1,500,000.00", 15000000000LL},
            {"grouped", "1,250,000", "1,250,000", 12500000000LL},
            {"plain", "250000", "250000", 2500000000LL},
            {"with blanks", " 2,500 ", "2,500", 25000000LL},
            {"cents", "$0.07", "0.07", 700LL},
            {"four decimals", "12.3456", "12.3456", 123456LL},
            {"five decimals refused", "12.34567", "", 0LL},
            {"letters refused", "12abc", "", 0LL},
            {"two points refused", "1.2.3", "", 0LL},
            {"a locale's form refused", "1.500.000,00", "", 0LL},
            {"decimal comma refused", "250000,50", "", 0LL},
            {"two after a comma refused", "1,25", "", 0LL},
            {"one after a comma refused", "12,5", "", 0LL},
            {"four after a comma refused", "1,2345", "", 0LL},
            {"leading comma refused", ",100", "", 0LL},
            {"two commas refused", "1,,000", "", 0LL},
            {"short last group refused", "1,000,00", "", 0LL},
            {"comma in the cents refused", "1,000.5,0", "", 0LL},
        };
        for (const char* locale : {"C", "de_DE"}) {
            for (const char* box : {"txtTotalFaceAmt", "txttotalreinsuranceamt", "txtwpamt", "txtadbamt"}) {
                for (const auto& r : rows) {
                    QTest::addRow("%s %s %s", locale, box, r.name) << locale << box << r.pasted << r.editing << r.units;
                }
            }
        }
    }
    void currencyBoxPasted() {
        QFETCH(QString, locale);
        QFETCH(QString, box);
        QFETCH(QString, pasted);
        QFETCH(QString, editing);
        QFETCH(qlonglong, units);
        const test::ScopedDefaultLocale useLocale(locale);
        auto* amountBox = test::Control<CurrencyBox>(window(), box);
        amountBox->setValue(Currency());
        FocusOn(amountBox);
        QApplication::clipboard()->setText(pasted);
        amountBox->paste();
        QCOMPARE(amountBox->text(), editing);
        QCOMPARE(amountBox->value(), Units(units));
        FocusOn(elsewhere_);
        QCOMPARE(amountBox->text(), CurrencyBox::FormatAmount(Units(units)));
    }

    // Set by code: shown in the US form, read back exactly; texts set by code read as amounts; the
    // change signal only for a new amount.
    void currencyBoxSetByCode() {
        auto* box = test::Control<CurrencyBox>(window(), "txtadbamt");
        FocusOn(elsewhere_);
        QSignalSpy changes(box, &CurrencyBox::valueChanged);
        box->setValue(Units(12345678));  // 1234.5678
        QCOMPARE(box->text(), QString("$1,234.5678"));
        box->setValue(Units(-2500));
        QCOMPARE(box->text(), QString("-$0.25"));
        box->setValue(Units(15000000000LL));
        QCOMPARE(box->text(), QString("$1,500,000.00"));
        QCOMPARE(changes.size(), 3);
        // Showing it for editing and back is no change.
        FocusOn(box);
        QCOMPARE(box->text(), QString("1500000"));
        FocusOn(elsewhere_);
        box->setValue(Units(15000000000LL));
        QCOMPARE(changes.size(), 3);
        QCOMPARE(box->value(), Units(15000000000LL));

        const QList<QPair<QString, qlonglong>> texts = {
            {"$0.00", 0}, {"", 0}, {"$2,000.50", 20005000}, {"3000", 30000000}, {"-$5.00", -50000}, {"n/a", 0}};
        for (const auto& [text, units] : texts) {
            box->setText(text);
            QCOMPARE(box->text(), text);
            QCOMPARE(box->value(), Units(units));
        }
        // "$0.00" and "" are the same amount.
        QCOMPARE(CurrencyBox::ReadAmount("$0.00"), CurrencyBox::ReadAmount(""));
        QCOMPARE(CurrencyBox::ReadAmount("abc"), std::nullopt);
        QCOMPARE(CurrencyBox().text(), QString("$0.00"));
    }

    // The mnemonics still act from a filtered box, which they leave as it was: the tabs, Browse
    // (Alt+O) on the Applicant tab and Submit (Alt+U) on the Contacts tab. Last: it changes tabs.
    void mnemonicsAct_data() {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<int>("shownTab");    // the tab on view before the chord
        QTest::addColumn<int>("tab");         // the tab the chord chooses, or -1
        QTest::addColumn<QString>("button");  // the button it clicks, or ""
        QTest::newRow("Alt+O Browse") << Qt::Key_O << int(cases::kApplicantTab) << -1 << "cmdBrowse";
        QTest::newRow("Alt+U Submit") << Qt::Key_U << int(cases::kContactsTab) << -1 << "cmdSubmit_0";
        QTest::newRow("Alt+B Benefit") << Qt::Key_B << int(cases::kApplicantTab) << int(cases::kBenefitTab) << "";
        QTest::newRow("Alt+C Contacts") << Qt::Key_C << int(cases::kApplicantTab) << int(cases::kContactsTab) << "";
        QTest::newRow("Alt+P Response") << Qt::Key_P << int(cases::kApplicantTab) << int(cases::kResponseTab) << "";
        QTest::newRow("Alt+A Applicant") << Qt::Key_A << int(cases::kBenefitTab) << int(cases::kApplicantTab) << "";
    }
    void mnemonicsAct() {
        QFETCH(Qt::Key, key);
        QFETCH(int, shownTab);
        QFETCH(int, tab);
        QFETCH(QString, button);
        prompt::ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        script.cancelFile();
        showTabOf(window().CaseTabs->widget(shownTab));
        QTest::qWait(0);
        QLineEdit* number = window().txtApplicationNum;
        FocusOn(number);
        number->setText("KB-1001");
        QSignalSpy tabs(window().CaseTabs, &QTabWidget::currentChanged);
        std::unique_ptr<QSignalSpy> clicks;
        if (!button.isEmpty()) {
            clicks = std::make_unique<QSignalSpy>(test::Control<QPushButton>(window(), button), &QPushButton::clicked);
        }
        QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
        QCOMPARE(number->text(), QString("KB-1001"));
        if (tab >= 0) {
            // The tab left may refuse its empty case and choose itself again, inside the change.
            QTRY_VERIFY(!tabs.isEmpty());
            QList<int> chosen;
            for (const QList<QVariant>& change : tabs) chosen << change.first().toInt();
            QVERIFY2(chosen.contains(tab), qPrintable(QString::number(chosen.first())));
        } else {
            // A button's mnemonic presses it as a click does, once its press is shown.
            QTRY_COMPARE(clicks->size(), 1);
            QCOMPARE(tabs.size(), 0);
        }
        if (button == "cmdBrowse") {
            QCOMPARE(script.seen().size(), 1);
            QCOMPARE(script.seen().first().title, QString("Open"));
        }
    }
};

QTEST_MAIN(TestCasesInput)
#include "tst_cases_input.moc"
