// Values as callers see them: what a record set gives back, what each engine's reader makes of
// every column type, and date-times across a daylight-saving change. Runs under a time zone that
// has one (see tests/CMakeLists.txt).
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QRandomGenerator>
#include <QSqlRecord>
#include <QtTest>
#include <cmath>
#include <cstring>

#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/Currency.h"
#include "platform/db/DbError.h"
#include "platform/db/NumberText.h"
#include "support/TestDatabase.h"

using namespace vantrel;

namespace {

// The same wall time half a year apart. Under a zone with daylight saving their offsets differ,
// and initTestCase refuses to run otherwise.
const QDateTime kSummer(QDate(2026, 7, 15), QTime(14, 30, 5));
const QDateTime kWinter(QDate(2026, 1, 15), QTime(14, 30, 5));

// Equal as a caller would see them: the same type, nullness and value (a NaN equals a NaN; a
// date-time also keeps its zone and validity; a string or byte array also keeps being null or not).
QString difference(const QVariant& got, const QVariant& expected) {
    // typeName() is null for an invalid QVariant, hence the fallback text; a null value is marked
    // so that a null and an empty value read differently in a failure message.
    const auto show = [](const QVariant& v) {
        return QStringLiteral("%1 %2%3").arg(QLatin1String(v.typeName() ? v.typeName() : "invalid"),
                                              v.isNull() ? QStringLiteral("null ") : QString(), v.toString());
    };
    const QString both = show(got) + QStringLiteral(" instead of ") + show(expected);
    // Validity, metatype and nullness are compared before any value, so a value of another type
    // counts as different even where its text or number would match.
    if (got.isValid() != expected.isValid() || got.metaType() != expected.metaType() || got.isNull() != expected.isNull()) {
        return both;
    }
    switch (expected.typeId()) {
    case QMetaType::Double:
        // Two NaNs never compare equal, so they are accepted here; any other double falls through
        // to the plain comparison at the end.
        if (std::isnan(expected.toDouble()) && std::isnan(got.toDouble())) return {};
        break;
    case QMetaType::QDateTime: {
        const QDateTime a = got.toDateTime(), b = expected.toDateTime();
        // Spec, epoch milliseconds and ISO text with milliseconds must all agree: the same instant
        // given as UTC and as local time differs in spec, and the same wall time in another spec
        // differs in text.
        if (a.isValid() != b.isValid() || a.timeSpec() != b.timeSpec() || a.toMSecsSinceEpoch() != b.toMSecsSinceEpoch() ||
            a.toString(Qt::ISODateWithMs) != b.toString(Qt::ISODateWithMs)) {
            return both + QStringLiteral(" (%1, %2)").arg(QString::number(a.toMSecsSinceEpoch()), QString::number(b.toMSecsSinceEpoch()));
        }
        return {};
    }
    case QMetaType::QString:
        // QString equality treats a null and an empty string alike, so a null string must be
        // checked on its own.
        if (got.toString().isNull() != expected.toString().isNull()) return both + QStringLiteral(" (null string)");
        break;
    case QMetaType::QByteArray:
        // The same holds for QByteArray: empty and null are equal under ==, so nullness is
        // compared here.
        if (got.toByteArray().isNull() != expected.toByteArray().isNull()) return both + QStringLiteral(" (null bytes)");
        break;
    default:
        break;
    }
    // Every remaining case, from bool to the program's amount type and the string list, is left to
    // QVariant's own equality.
    return got == expected ? QString() : both;
}

}  // namespace

class TestPlatformDbValues : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The date-time cases mean something only where summer and winter differ.
        QVERIFY2(kSummer.offsetFromUtc() != kWinter.offsetFromUtc(), "the tests need a time zone with daylight saving");
    }

    // Every value a record set is given comes back the same, wherever it sits among others.
    void recordSetGivesBackWhatItHolds_data() {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("invalid") << QVariant();
        // A typed null QVariant is valid but null, so it must not come back as the invalid
        // QVariant of the row above.
        QTest::newRow("null text") << QVariant(QMetaType::fromType<QString>());
        QTest::newRow("null number") << QVariant(QMetaType::fromType<qlonglong>());
        QTest::newRow("null date-time") << QVariant(QMetaType::fromType<QDateTime>());
        QTest::newRow("bool") << QVariant(true);
        QTest::newRow("int") << QVariant(std::numeric_limits<int>::min());
        QTest::newRow("long long") << QVariant(std::numeric_limits<qlonglong>::min());
        // The unsigned maximum does not fit in a qlonglong, so a cell that narrowed it to a signed
        // type would fail here.
        QTest::newRow("unsigned long long") << QVariant(std::numeric_limits<qulonglong>::max());
        QTest::newRow("double") << QVariant(0.1);
        QTest::newRow("negative zero") << QVariant(-0.0);
        QTest::newRow("not a number") << QVariant(std::nan(""));
        QTest::newRow("empty text") << QVariant(QStringLiteral(""));
        // A null QString, which difference keeps apart from the empty text of the row above.
        QTest::newRow("null string in a value") << QVariant(QString());
        QTest::newRow("unicode and a lone surrogate")
            << QVariant(QStringLiteral("Łódź 東京 ") + QChar(0xD800) + QChar(u'\0') + QStringLiteral("end"));
        QTest::newRow("long text") << QVariant(QString(20000, QLatin1Char('x')));
        QTest::newRow("bytes") << QVariant(QByteArray("\0\xff\x80", 3));
        QTest::newRow("empty bytes") << QVariant(QByteArray(""));
        QTest::newRow("null bytes in a value") << QVariant(QByteArray());
        QTest::newRow("local summer") << QVariant(kSummer);
        QTest::newRow("local winter, milliseconds") << QVariant(kWinter.addMSecs(999));
        // A date before the epoch gives negative epoch milliseconds.
        QTest::newRow("before the epoch") << QVariant(QDateTime(QDate(1601, 1, 1), QTime(0, 0)));
        QTest::newRow("utc") << QVariant(QDateTime(QDate(2026, 7, 15), QTime(1, 2, 3), Qt::UTC));
        QTest::newRow("offset") << QVariant(QDateTime(QDate(2026, 7, 15), QTime(1, 2, 3), Qt::OffsetFromUTC, 3600));
        QTest::newRow("invalid date-time") << QVariant(QDateTime());
        QTest::newRow("date") << QVariant(QDate(2026, 2, 28));
        QTest::newRow("time") << QVariant(QTime(23, 59, 59, 999));
        // A value of the program's own metatype, parsed from text and dereferenced as it is added.
        QTest::newRow("amount") << QVariant::fromValue(*db::Currency::parse("1234.5678"));
        QTest::newRow("list") << QVariant(QStringList{"a", "b"});
    }
    void recordSetGivesBackWhatItHolds() {
        QFETCH(QVariant, value);
        // Six cells under three names make two rows of three: the value sits in the middle of row
        // 0 and at both ends of row 1, between a number, a text and an invalid cell.
        const db::Recordset rs = db::Recordset::fromCells(
            {"Before", "Value", "After"}, {QVariant(7), value, QStringLiteral("after"), value, QVariant(), value});
        QCOMPARE(rs.recordCount(), 2);
        // The value is read by index at each of its three places and once by name;
        // row(1).value("after") must find the column named "After", so that lookup ignores case.
        for (const auto& [got, where] : {std::pair{rs.at(0, 1), "at(0, 1)"}, std::pair{rs.at(1, 0), "at(1, 0)"},
                                         std::pair{rs.at(1, 2), "at(1, 2)"}, std::pair{rs.row(1).value("after"), "row(1)"}}) {
            const QString d = difference(got, value);
            QVERIFY2(d.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(where), d)));
        }
        QCOMPARE(rs.at(0, 0), QVariant(7));
        QCOMPARE(rs.at(0, 2), QVariant(QStringLiteral("after")));
        // A row or a column past the end gives an invalid QVariant rather than failing: there are
        // 2 rows and 3 columns.
        QVERIFY(!rs.at(2, 0).isValid());
        QVERIFY(!rs.at(0, 3).isValid());
    }

    // A long list, its cells over many chunks and a text larger than a chunk among them, reads
    // back every cell. While it grows it never holds a second copy of what it has: its peak resident
    // memory stays near what it holds, also after a list as large was freed (which raises the
    // allocator's threshold for blocks of their own, so that growing ones were copied).
    void aLongListHoldsOneCopyAndReadsBackEveryCell() {
        // The 3 MiB text goes into one cell, at row 600001, so it is larger than any chunk the
        // builder fills.
        const QByteArray large(3 << 20, 'x');
        auto text = [](int i) { return "Reinsurer " + QByteArray::number(i % 53) + QByteArray(i % 17, '.'); };
        qint64 textBytes = 0;
        auto build = [&] {
            db::Recordset::Builder b({"Id", "Name", "Amount"});
            textBytes = 0;
            // Each of the 1,200,000 rows adds three cells: a long long, a UTF-8 text and a double.
            for (int i = 0; i < 1200000; ++i) {
                b.addLongLong(i);
                const QByteArray t = i == 600001 ? large : text(i);
                b.addUtf8(t.constData(), t.size());
                // The text's own bytes plus 4 when it is longer than 127 bytes, else 1; the large
                // text adds 3,145,728 + 4 bytes.
                textBytes += t.size() + (t.size() > 127 ? 4 : 1);
                b.addDouble(i * 0.5);
            }
            return b.finish();
        };
        // Reads a kB figure from /proc/self/status, taking the first word after the key; -1 when
        // the file cannot be opened or the key is not there.
        auto status = [](const char* key) {
            QFile f(QStringLiteral("/proc/self/status"));
            if (!f.open(QIODevice::ReadOnly)) return -1L;
            for (const QByteArray& line : f.readAll().split('\n')) {
                if (line.startsWith(key)) return line.mid(qstrlen(key)).trimmed().split(' ').first().toLong();
            }
            return -1L;
        };
        // The record set this returns is dropped at once, so the second build starts after a list
        // just as large has been freed.
        build();  // built and freed
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        // Writing 5 to clear_refs resets the peak resident size (VmHWM) on Linux; where that is
        // not possible the memory check cannot be made and the test is skipped.
        if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1) QSKIP("the peak resident size cannot be reset here");
        clear.close();
        const long before = status("VmHWM:");
        const db::Recordset rs = build();
        // Growth of the peak in kB during the second build only.
        const long peak = status("VmHWM:") - before;
        // 9 bytes per cell over 1,200,000 × 3 cells gives 32,400,000 bytes, plus the text bytes,
        // in kB: about 31,640 kB before any text.
        const long held = static_cast<long>((rs.recordCount() * 3 * 9 + textBytes) / 1024);
        // The peak may exceed what is held by a quarter plus 4096 kB; a second copy of the cells
        // made while growing would double it.
        QVERIFY2(peak < held * 5 / 4 + 4096, qPrintable(QStringLiteral("peak grew by %1 kB for %2 kB held").arg(peak).arg(held)));

        QCOMPARE(rs.recordCount(), 1200000);
        // Every row is read below 1000 and from 599001 to 602999, around the large cell; elsewhere
        // one row in 997.
        for (int i = 0; i < 1200000; i += (i < 1000 || (i > 599000 && i < 603000)) ? 1 : 997) {
            QCOMPARE(rs.at(i, 0).toLongLong(), qint64(i));
            QCOMPARE(rs.at(i, 1).toString().toUtf8(), i == 600001 ? large : text(i));
            QCOMPARE(rs.at(i, 2).toDouble(), i * 0.5);
        }
        // The last row is read on its own, since the step of 997 may pass over it.
        QCOMPARE(rs.at(1199999, 1).toString().toUtf8(), text(1199999));
    }

    // Each PostgreSQL column type reads as the Qt driver reads it: the same type, nullness and value,
    // but for a timestamp without a zone, which is the driver's date and time as the wall time
    // stored (in Qt::UTC), also where the local zone skipped it.
    void postgresValuesAreTheDriversValues_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<bool>("wallTimes");
        const QVariantList none;
        // Each row is one statement without parameters whose columns are compared with what the
        // QPSQL driver returns.
        const struct {
            const char* name;
            const char* sql;
        } cases[] = {
            {"bigint", "SELECT 5::bigint, -5::bigint, NULL::bigint, 9223372036854775807::bigint"},
            {"integer", "SELECT 7::int, '-2147483648'::int, 3::smallint, NULL::int"},
            {"numeric", "SELECT 12.5000::numeric(19,4), -0.0001::numeric(19,4), NULL::numeric"},
            {"float", "SELECT 1.5::float8, 0.1::float8, 'NaN'::float8, '-Infinity'::float8, 1.1::float4, NULL::float8"},
            {"bool", "SELECT true, false, NULL::bool"},
            {"text", "SELECT 'x'::text, ''::text, NULL::text, 'Łódź 東京'::text, 'O''Brien?'::text"},
            {"other types", "SELECT '{1,2}'::int[], 1::oid, '12.34'::money"},
            {"bytea", "SELECT '\\x00ff41'::bytea, ''::bytea, NULL::bytea"},
            {"date and time", "SELECT '2026-03-05'::date, '12:30:01.5'::time, NULL::date"},
            {"timestamps in summer and winter", "SELECT '2026-07-15 14:30:05'::timestamp, '2026-01-15 14:30:05'::timestamp"},
            {"timestamps at the changes",
             "SELECT '2026-03-29 02:30:00'::timestamp, '2026-10-25 02:30:00'::timestamp, '2026-10-25 03:00:00'::timestamp"},
            {"odd timestamps",
             "SELECT '2026-01-01 10:00:00.9995'::timestamp, '2026-12-31 23:59:59.9999'::timestamp, 'infinity'::timestamp, "
             "'0099-01-01 10:00:00 BC'::timestamp, '12345-01-01 10:00:00'::timestamp, '0099-01-01 10:00:00'::timestamp, "
             "NULL::timestamp"},
            {"timestamp(0) column form", "SELECT '2026-02-28 23:59:59'::timestamp(0), '1970-01-01 00:00:00'::timestamp(0)"},
            {"with a time zone", "SELECT '2026-07-15 12:00:00+02'::timestamptz, '2026-01-15 12:00:00-05'::timestamptz"},
        };
        for (const auto& c : cases) {
            // Wall times are compared for every row but "with a time zone": a timestamptz keeps
            // the driver's own conversion.
            QTest::newRow(c.name) << QString::fromUtf8(c.sql) << none << (std::strcmp(c.name, "with a time zone") != 0);
        }
        // Seven placeholders: a date-time, an amount and bytes are bound, and a null QString is
        // the last, with no cast.
        QTest::newRow("parameters") << QStringLiteral("SELECT CAST(? AS bigint), CAST(? AS text), CAST(? AS timestamp), "
                                                      "CAST(? AS numeric(19,4)), CAST(? AS bytea), CAST(? AS float8), ?")
                                    << QVariantList{QVariant(42), QVariant(QStringLiteral("it's ?")), QVariant(kSummer),
                                                    QVariant::fromValue(*db::Currency::parse("-3.25")),
                                                    QVariant(QByteArray("\0\x01", 2)), QVariant(0.1),
                                                    QVariant(QMetaType::fromType<QString>())}
                                    << true;
        // A statement that gives no result set: the record set must not be open and must hold no
        // rows, as the driver reports no SELECT.
        QTest::newRow("no result set") << QStringLiteral("SET application_name = 'values test'") << none << true;
    }
    void postgresValuesAreTheDriversValues() {
        QFETCH(QString, sql);
        QFETCH(QVariantList, params);
        QFETCH(bool, wallTimes);
        // Checked in each row, so without a PostgreSQL server every row of this case is skipped.
        if (!test::Engines().contains(QStringLiteral("postgresql"))) QSKIP("no PostgreSQL server (VANTREL_TEST_PG)");
        const QString connection = test::PostgresAdminConnectionString();
        db::Connection c;
        c.open(connection, QString());
        // The driver's values: the same statement through a QSqlQuery of the driver.
        const db::ConnectionString cs = db::ConnectionString::parse(connection);
        // A named connection, so it does not replace the default one; it is removed after the
        // query block and the handle have gone, since removing a connection still in use makes Qt
        // warn.
        QSqlDatabase pg = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("driver values"));
        pg.setHostName(cs.value(QStringLiteral("server")));
        pg.setPort(cs.value(QStringLiteral("port")).toInt());
        pg.setDatabaseName(cs.value(QStringLiteral("database")));
        pg.setUserName(cs.value(QStringLiteral("user id")));
        pg.setPassword(cs.value(QStringLiteral("password")));
        QVERIFY2(pg.open(), qPrintable(pg.lastError().text()));
        QList<QVariantList> expected;
        bool select = false;
        {
            QSqlQuery q(pg);
            q.setForwardOnly(true);
            // HighPrecision makes the driver return numeric columns as exact text rather than as
            // doubles.
            q.setNumericalPrecisionPolicy(QSql::HighPrecision);
            // As the connection runs it: a statement without parameters as it stands, else prepared.
            if (!params.isEmpty()) QVERIFY(q.prepare(sql));
            for (int i = 0; i < params.size(); ++i) {
                const QVariant& p = params.at(i);
                // The connection's own binding: date-times as local text, amounts as exact text.
                q.bindValue(i, p.typeId() == QMetaType::QDateTime ? QVariant(p.toDateTime().toString("yyyy-MM-dd HH:mm:ss"))
                               : p.metaType() == QMetaType::fromType<db::Currency>() ? QVariant(p.value<db::Currency>().toString())
                                                                                     : p);
            }
            // Without parameters the statement runs as plain text; with them it runs as the
            // statement prepared above.
            QVERIFY2(params.isEmpty() ? q.exec(sql) : q.exec(), qPrintable(q.lastError().text()));
            select = q.isSelect();
            while (q.next()) {
                QVariantList row;
                for (int i = 0; i < q.record().count(); ++i) {
                    QVariant v = q.value(i);
                    const QDateTime when = v.toDateTime();
                    // Only a non-null date-time with a valid date is turned into the wall time;
                    // nulls and date-times with no valid date are compared as the driver gave
                    // them.
                    if (wallTimes && v.typeId() == QMetaType::QDateTime && !v.isNull() && when.date().isValid()) {
                        v = QVariant(test::Wall(when));
                    }
                    row << v;
                }
                expected << row;
            }
        }
        pg = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("driver values"));

        const db::Recordset rs = c.query(sql, params);
        // isOpen() matches the driver's isSelect(): false for the SET row, which gives no rows
        // either.
        QCOMPARE(rs.isOpen(), select);
        QCOMPARE(rs.recordCount(), expected.size());
        for (qsizetype row = 0; row < expected.size(); ++row) {
            // The field count is checked on every row before its cells are compared.
            QCOMPARE(rs.fieldCount(), expected.at(row).size());
            for (int col = 0; col < rs.fieldCount(); ++col) {
                const QString d = difference(rs.at(row, col), expected.at(row).at(col));
                QVERIFY2(d.isEmpty(), qPrintable(QStringLiteral("column %1: %2").arg(QString::number(col + 1), d)));
            }
        }
    }

    // A failing statement reports the same number and message through the reader as through the
    // driver (the lines after the message quote the statement as each sent it).
    void postgresErrorsAreTheDriversErrors_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("params");
        QTest::newRow("at run time") << QStringLiteral("SELECT 1 / ?") << QVariantList{0};
        QTest::newRow("at preparing") << QStringLiteral("SELECT x FROM NoSuchTable WHERE y = ?") << QVariantList{1};
        QTest::newRow("bad value") << QStringLiteral("SELECT CAST(? AS bigint)") << QVariantList{QStringLiteral("abc")};
        QTest::newRow("without parameters") << QStringLiteral("SELECT 1 / 0") << QVariantList();
    }
    void postgresErrorsAreTheDriversErrors() {
        QFETCH(QString, sql);
        QFETCH(QVariantList, params);
        if (!test::Engines().contains(QStringLiteral("postgresql"))) QSKIP("no PostgreSQL server (VANTREL_TEST_PG)");
        db::Connection c;
        c.open(test::PostgresAdminConnectionString(), QString());
        // Runs the statement one way and returns the error's number and first line, or 0 and a
        // null text when nothing was thrown.
        const auto caught = [&](bool throughReader) {
            try {
                if (throughReader) {
                    c.query(sql, params);
                } else {
                    c.execute(sql, params);  // the driver's path
                }
            } catch (const db::DbError& e) {
                // Only the first line is kept, since the lines after it quote the statement as
                // each path sent it.
                return std::pair{e.number(), e.description().section(QLatin1Char('\n'), 0, 0)};
            }
            return std::pair{0, QString()};
        };
        const auto driver = caught(false);
        // The driver's path must have failed, or the comparison below would only match two
        // successes.
        QVERIFY(!driver.second.isEmpty());
        QCOMPARE(caught(true), driver);
        // After two failed statements the same connection still runs one, so neither failure left
        // it unusable.
        QCOMPARE(c.query("SELECT 2 AS n").value("n").toInt(), 2);  // the connection goes on
    }

    // A number's text for the windows, grids and reports: every digit, plain decimals for ordinary
    // magnitudes, and the value as the engines hand it back.
    void numberText_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << QVariant(1234567.0) << "1234567";
        QTest::newRow("two decimals") << QVariant(12345678.25) << "12345678.25";
        QTest::newRow("seven decimals") << QVariant(0.1234567) << "0.1234567";
        QTest::newRow("nine and two") << QVariant(999999999.99) << "999999999.99";
        // 0.1 + 0.2 is not 0.3 as a double; all 17 significant digits are needed to read it back
        // as the same value.
        QTest::newRow("seventeen digits") << QVariant(0.1 + 0.2) << "0.30000000000000004";
        QTest::newRow("sixteen whole digits") << QVariant(1234567890123456.0) << "1234567890123456";
        // 1e20 is still written out in full; from 1e21 the text switches to an exponent.
        QTest::newRow("1e20") << QVariant(1e20) << "100000000000000000000";
        QTest::newRow("1e21") << QVariant(1e21) << "1e+21";
        QTest::newRow("1e-7") << QVariant(1e-7) << "0.0000001";
        // Below 1e-7 the exponent form is used too; numberTextReadsBackAsTheSameDouble checks the
        // same range [1e-7, 1e21).
        QTest::newRow("below 1e-7") << QVariant(1.5e-8) << "1.5e-08";
        QTest::newRow("negative") << QVariant(-2.5) << "-2.5";
        // Negative zero is written without its sign.
        QTest::newRow("negative zero") << QVariant(-0.0) << "0";
        // 2^53 + 1 has no exact double, so an integer must be written from its own digits and
        // never through a double.
        QTest::newRow("integer") << QVariant(qlonglong(9007199254740993)) << "9007199254740993";
        QTest::newRow("unsigned") << QVariant(qulonglong(18446744073709551615ULL)) << "18446744073709551615";
        QTest::newRow("amount") << QVariant::fromValue(db::Currency::fromUnits(12345678901234567LL)) << "1234567890123.4567";
        // Text from an engine loses trailing zeros after the point, and the point itself when
        // nothing follows it.
        QTest::newRow("engine decimal text") << QVariant(QStringLiteral("250000.2500")) << "250000.25";
        QTest::newRow("engine whole text") << QVariant(QStringLiteral("-500000.0000")) << "-500000";
        // Twenty digits of text are kept as they stand; read as a double the last ones would
        // change.
        QTest::newRow("engine text beyond a double") << QVariant(QStringLiteral("999999999999999.9999")) << "999999999999999.9999";
        QTest::newRow("other text") << QVariant(QStringLiteral("5 yrs")) << "5 yrs";
        // An invalid value gives empty text.
        QTest::newRow("null") << QVariant() << "";
    }
    void numberText() {
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QCOMPARE(db::NumberText(value), text);
    }

    // Read back as both readers of the programs read typed numbers, every double comes back itself.
    void numberTextReadsBackAsTheSameDouble() {
        // A fixed seed, so a failing value comes back on every run.
        QRandomGenerator random(20261215);
        for (int i = 0; i < 200000; ++i) {
            double value = 0;
            if (i % 2) {
                // Half of the values are random bit patterns of a double; infinities and NaNs are
                // skipped, so fewer than 200000 values are checked.
                const quint64 bits = random.generate64();
                std::memcpy(&value, &bits, sizeof value);
                if (!std::isfinite(value)) continue;
            } else {
                // Ordinary magnitudes, with few and with many digits.
                value = std::round(random.bounded(2e9) * std::pow(10.0, random.bounded(8))) / std::pow(10.0, random.bounded(12));
            }
            const QString text = db::NumberText(value);
            bool ok = false;
            const double back = QLocale::c().toDouble(text, &ok);
            QVERIFY2(ok && back == value && text.toDouble() == value, qPrintable(text));
            // Within [1e-7, 1e21) the text must be plain decimals, with no exponent.
            if (std::fabs(value) >= 1e-7 && std::fabs(value) < 1e21) QVERIFY2(!text.contains(QLatin1Char('e')), qPrintable(text));
        }
    }

    // A "?" inside quoted text, a quoted name or a comment is no placeholder.
    void questionMarksInTextStayText_data() { test::AddEngineRows(); }
    void questionMarksInTextStayText() {
        QFETCH(QString, engine);
        test::TestDatabase t(engine);
        const db::Recordset rs = t.connection().query(
            "SELECT 'it''s ?' AS \"why?\", /* ? */ ? AS n, ? AS m -- ?\n", {7, QStringLiteral("?")});
        // The quoted name keeps its "?"; the other names are compared in lower case.
        QCOMPARE(rs.fieldNames(), QStringList({"why?", "n", "m"}));
        QCOMPARE(rs.value(0).toString(), QStringLiteral("it's ?"));
        QCOMPARE(rs.value(1).toInt(), 7);
        QCOMPARE(rs.value(2).toString(), QStringLiteral("?"));
    }

    // A wall time the zone skipped, a day and a time of another zone are stored as written and read
    // back as that wall time, and find their row again; a date or date-time that holds no value is
    // stored as Null, never as text.
    void wallTimesAreStoredAsWritten_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("stored");
        for (const QString& e : test::Engines()) {
            // A local wall time the zone skipped must keep its hour as written rather than move to
            // the hour after the change.
            test::EngineRow(e, "skipped local hour") << QVariant(QDateTime(QDate(2026, 3, 29), QTime(2, 30))) << "2026-03-29 02:30:00";
            // A QDate is stored as midnight of that day.
            test::EngineRow(e, "day of the change") << QVariant(QDate(2026, 3, 29)) << "2026-03-29 00:00:00";
            test::EngineRow(e, "utc") << QVariant(QDateTime(QDate(2026, 7, 15), QTime(23, 15), Qt::UTC)) << "2026-07-15 23:15:00";
            // An offset of -18000 seconds (five hours behind UTC): the wall time is stored as
            // written, not converted to local time.
            test::EngineRow(e, "offset") << QVariant(QDateTime(QDate(2026, 1, 15), QTime(0, 5), Qt::OffsetFromUTC, -18000))
                                         << "2026-01-15 00:05:00";
            // A QDateTime or QDate that holds no value has a null expected text, so the row must
            // store Null.
            test::EngineRow(e, "invalid date-time") << QVariant(QDateTime()) << QString();
            test::EngineRow(e, "invalid date") << QVariant(QDate()) << QString();
        }
    }
    void wallTimesAreStoredAsWritten() {
        QFETCH(QString, engine);
        QFETCH(QVariant, value);
        QFETCH(QString, stored);
        test::TestDatabase t(engine);
        auto& c = t.connection();
        c.execute("INSERT INTO CedingCase (ApplicationID, EnteredDate) VALUES ('W-1', ?)", {value});
        const db::Recordset rs = c.query("SELECT CAST(EnteredDate AS TEXT) AS Text, EnteredDate FROM CedingCase");
        QCOMPARE(rs.recordCount(), 1);
        // For a stored Null the text cast is null too, and nothing else is checked.
        if (stored.isNull()) {
            QVERIFY2(rs.value("Text").isNull(), qPrintable(rs.value("Text").toString()));
            return;
        }
        QCOMPARE(rs.value("Text").toString(), stored);
        const QDateTime read = db::Recordset::toDateTime(rs.value("EnteredDate"));
        QVERIFY(read.isValid());
        QCOMPARE(read.toString("yyyy-MM-dd HH:mm:ss"), stored);
        // Looking up by the same value that was written finds the row, so a value is bound alike
        // for writing and for searching.
        QCOMPARE(c.query("SELECT ApplicationID FROM CedingCase WHERE EnteredDate = ?", {value}).value(0).toString(), "W-1");
        // Written back as it was read, it stays the same.
        c.execute("UPDATE CedingCase SET EnteredDate = ?", {rs.value("EnteredDate")});
        QCOMPARE(c.query("SELECT CAST(EnteredDate AS TEXT) FROM CedingCase").value(0).toString(), stored);
    }

    // A summer and a winter date-time read back on either engine as the wall time that was stored,
    // whatever the offset each had, and find their rows again.
    void dateTimesAcrossDaylightSaving_data() { test::AddEngineRows(); }
    void dateTimesAcrossDaylightSaving() {
        QFETCH(QString, engine);
        test::TestDatabase t(engine);
        auto& c = t.connection();
        for (const QDateTime& when : {kSummer, kWinter}) {
            // Each row is keyed by its own date, so a lookup by date-time can be checked against
            // the key.
            c.execute("INSERT INTO CedingCase (ApplicationID, EnteredDate) VALUES (?, ?)",
                      {when.toString("yyyy-MM-dd"), when});
        }
        const db::Recordset rs =
            c.query("SELECT ApplicationID, EnteredDate FROM CedingCase WHERE EnteredDate IS NOT NULL ORDER BY EnteredDate");
        QCOMPARE(rs.recordCount(), 2);
        const QDateTime expected[] = {kWinter, kSummer};
        for (qsizetype i = 0; i < 2; ++i) {
            const QDateTime got = db::Recordset::toDateTime(rs.at(i, 1));
            // Read back as the wall time that was stored, whatever offset the date-time had.
            QCOMPARE(got, test::Wall(expected[i]));
            QCOMPARE(got.toString("yyyy-MM-dd HH:mm:ss"), expected[i].toString("yyyy-MM-dd HH:mm:ss"));
            // Binding the original local date-time finds the row stored with it.
            QCOMPARE(c.query("SELECT ApplicationID FROM CedingCase WHERE EnteredDate = ?", {expected[i]}).value(0).toString(),
                     expected[i].toString("yyyy-MM-dd"));
        }
    }
};

QTEST_GUILESS_MAIN(TestPlatformDbValues)
#include "tst_platform_db_values.moc"
