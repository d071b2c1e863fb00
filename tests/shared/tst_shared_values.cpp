/*
 * Checks the shared value helpers case by case through Qt Test data tables: turning nullable
 * database values into text and numbers, doubling quotes for SQL literals, writing a date as each
 * database provider expects it, the error box and password hashing. Each `_data` slot adds one row
 * per case, and the slot of the same name without the suffix fetches the row's columns and
 * compares the helper's result.
 */
#include <QtTest>

#include "platform/db/Currency.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "shared/Password.h"
#include "shared/ShowError.h"
#include "shared/SqlValues.h"

using namespace vantrel;
using namespace vantrel::shared;

class TestSharedValues : public QObject {
    Q_OBJECT
private slots:
    void nullToString_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        // A null value, whether untyped or typed as a string, comes out as empty text, while zero
        // keeps its digit.
        QTest::newRow("null") << QVariant() << "";
        QTest::newRow("typed null") << QVariant(QMetaType::fromType<QString>()) << "";
        QTest::newRow("zero") << QVariant(0) << "0";
        QTest::newRow("text") << QVariant(QStringLiteral("abc")) << "abc";
        QTest::newRow("decimal") << QVariant(12.5) << "12.5";
        QTest::newRow("currency") << QVariant::fromValue(*db::Currency::parse("1500.25")) << "1500.25";
        // Doubles are written with every digit needed to read back the same value, and never in
        // exponent notation, however large or small.
        QTest::newRow("every digit") << QVariant(0.1 + 0.2) << "0.30000000000000004";
        QTest::newRow("large, no exponent") << QVariant(1234567890123456.0) << "1234567890123456";
        QTest::newRow("small, no exponent") << QVariant(0.000001) << "0.000001";
    }
    void nullToString() {
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QCOMPARE(NullToString(value), text);
    }

    void nullToNumber_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<double>("number");
        // Text that is not a number, including empty text, counts as zero, and text is read with
        // its surrounding spaces ignored and its trailing zeros allowed.
        QTest::newRow("null") << QVariant() << 0.0;
        QTest::newRow("empty text") << QVariant(QString()) << 0.0;
        QTest::newRow("word") << QVariant(QStringLiteral("abc")) << 0.0;
        QTest::newRow("number") << QVariant(12.5) << 12.5;
        QTest::newRow("its text") << QVariant(QStringLiteral("12.5")) << 12.5;
        QTest::newRow("padded text") << QVariant(QStringLiteral(" 7 ")) << 7.0;
        QTest::newRow("engine numeric text") << QVariant(QStringLiteral("250000.0000")) << 250000.0;
        QTest::newRow("integer") << QVariant(qlonglong(42)) << 42.0;
    }
    void nullToNumber() {
        QFETCH(QVariant, value);
        QFETCH(double, number);
        QCOMPARE(NullToNumber(value), number);
    }

    void quoteSQL_data() {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("one quote") << "O'Brien" << "O''Brien";
        // Each single quote is doubled, so three quotes become six, and double quotes pass through
        // unchanged.
        QTest::newRow("several") << "''a'" << "''''a''";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("double quotes untouched") << "say \"hi\"" << "say \"hi\"";
    }
    void quoteSQL() {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(QuoteSQL(in), out);
    }

    void formatSQLDate_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QDateTime>("value");
        QTest::addColumn<QString>("literal");
        const QDateTime afternoon(QDate(2026, 3, 5), QTime(14, 7, 9));
        const QDateTime midnight(QDate(2026, 12, 25), QTime(0, 0));
        // Provider names match whatever their case or version suffix, as the lower-case Oracle
        // name and the bare "SQLOLEDB" show. Hours are on a twelve-hour clock without a leading
        // zero.
        QTest::newRow("oracle, lower case") << "msdaora.1" << afternoon
                                            << "to_date('3/5/2026 2:07:09 PM', 'MM/DD/YYYY HH:MI:SS AM')";
        QTest::newRow("sql server") << "SQLOLEDB.1" << afternoon << "'3/5/2026 2:07:09 PM'";
        QTest::newRow("access") << "Microsoft.Jet.OLEDB.4.0" << afternoon << "#3/5/2026 2:07:09 PM#";
        // Access wraps the date in # and, like PostgreSQL, drops the time part when it is
        // midnight.
        QTest::newRow("access midnight") << "Microsoft.Jet.OLEDB.4.0" << midnight << "#12/25/2026#";
        QTest::newRow("sqlite") << "SQLITE" << afternoon << "'2026-03-05 14:07:09'";
        QTest::newRow("postgresql midnight") << "POSTGRESQL" << midnight << "'2026-12-25'";
        QTest::newRow("morning") << "SQLOLEDB" << QDateTime(QDate(2026, 1, 2), QTime(9, 5, 0)) << "'1/2/2026 9:05:00 AM'";
    }
    void formatSQLDate() {
        QFETCH(QString, provider);
        QFETCH(QDateTime, value);
        QFETCH(QString, literal);
        QCOMPARE(FormatSQLDate(value, provider), literal);
    }

    void showErrorBox() {
        // The answer is queued before the scope installs the scripted prompter, so the box
        // ShowError raises is answered and recorded instead of waiting for a user.
        prompt::ScriptedPrompter script;
        script.answer(prompt::Answer::Ok);
        prompt::ScopedPrompter scope(script);
        ShowError("Error in clicking tabs", 91, "Object variable not set");
        QCOMPARE(script.seen().size(), 1);
        const prompt::Prompt& p = script.seen().first();
        QCOMPARE(p.text, QStringLiteral("Error in clicking tabs: 91\r\nObject variable not set"));
        QCOMPARE(p.icon, prompt::Icon::Critical);
        QCOMPARE(p.buttons, prompt::Buttons::Ok);
        QCOMPARE(p.title, QStringLiteral("Vantrel"));
        // A negative error number is written as a signed decimal.
        ShowError("ctx", -2147467259, "x");
        QVERIFY(script.seen().last().text.startsWith(QStringLiteral("ctx: -2147467259\r\n")));
    }

    void passwordHashes() {
        // A non-ASCII character checks that the hash works on the password's full text.
        const QString hash = HashPassword(QStringLiteral("correct horse Ü"));
        QVERIFY(hash.startsWith(QStringLiteral("$argon2id$")));
        QVERIFY(!hash.contains(QStringLiteral("correct")));
        QVERIFY(VerifyPassword(QStringLiteral("correct horse Ü"), hash));
        QVERIFY(!VerifyPassword(QStringLiteral("correct horse U"), hash));
        QVERIFY(!VerifyPassword(QString(), hash));
        QVERIFY(!VerifyPassword(QStringLiteral("x"), QString()));
        QVERIFY(!VerifyPassword(QStringLiteral("x"), QStringLiteral("not a hash")));
        // Two hashes of the same password differ, so each hash must carry its own random salt.
        QVERIFY(HashPassword(QStringLiteral("same")) != HashPassword(QStringLiteral("same")));
    }
};

// Runs without a GUI application, which the error test allows because its prompts go to the
// scripted prompter.
QTEST_GUILESS_MAIN(TestSharedValues)
#include "tst_shared_values.moc"
