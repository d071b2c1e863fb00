// Another program on the database, in a process of its own with its own connection, as the pooler
// tests need it: its statement names and the client library's are counted per process, as in two
// programs. Each line of its input is one JSON request, answered by one JSON line:
//   {"open": STRING, "program": BOOL}   opened as the programs open it (program) or plainly
//   {"steps": [{"execute": BOOL, "sql": TEXT, "params": [TEXT...]}...], "transaction": BOOL}
//        run in turn, in one db::RunTransaction when asked; answered with "results", one a step: a
//        query's rows (cells joined by "|", rows by newlines), an execute's count of rows touched;
//        a step {"later": true, "sql", "params"} is an executeLater (""), and a step
//        {"reads": [{"sql", "params"}...]} one queryAll (each read's rows, joined by " / ")
//   {"begin": true}, {"commit": true}, {"rollback": true}, {"close": true}
// A failure answers "error" with the error's description (and the results before it).
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <cstdio>

#include "platform/core/Error.h"
#include "platform/db/Connection.h"
#include "platform/db/RunTransaction.h"
#include "shared/SchemaUpgrade.h"

using namespace vantrel;

namespace {

QVariantList paramsOf(const QJsonObject& step) {
    QVariantList params;
    for (const QJsonValue& v : step.value(QLatin1String("params")).toArray()) params << v.toString();
    return params;
}

QString rowsOf(db::Recordset rs) {
    QStringList rows;
    for (; !rs.eof(); rs.moveNext()) {
        QStringList cells;
        for (int f = 0; f < rs.fieldCount(); ++f) cells << rs.value(f).toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1Char('\n'));
}

QString runStep(db::Connection& connection, const QJsonObject& step) {
    if (step.contains(QLatin1String("reads"))) {
        std::vector<db::Statement> reads;
        for (const QJsonValue& read : step.value(QLatin1String("reads")).toArray()) {
            reads.push_back({read.toObject().value(QLatin1String("sql")).toString(), paramsOf(read.toObject())});
        }
        QStringList each;
        for (db::Recordset& rs : connection.queryAll(reads)) each << rowsOf(std::move(rs));
        return each.join(QStringLiteral(" / "));
    }
    const QVariantList params = paramsOf(step);
    const QString sql = step.value(QLatin1String("sql")).toString();
    if (step.value(QLatin1String("later")).toBool()) {
        connection.executeLater(sql, params);
        return QString();
    }
    if (step.value(QLatin1String("execute")).toBool()) return QString::number(connection.execute(sql, params));
    return rowsOf(connection.query(sql, params));
}

QJsonObject answer(db::Connection& connection, const QJsonObject& request) {
    QJsonArray results;
    try {
        if (request.contains(QLatin1String("open"))) {
            const QString cs = request.value(QLatin1String("open")).toString();
            if (request.value(QLatin1String("program")).toBool()) {
                shared::OpenProgramDatabase(connection, cs);
            } else {
                connection.open(cs, QString());
            }
        } else if (request.contains(QLatin1String("steps"))) {
            const QJsonArray steps = request.value(QLatin1String("steps")).toArray();
            const auto all = [&] {
                results = {};
                for (const QJsonValue& step : steps) results << runStep(connection, step.toObject());
            };
            if (request.value(QLatin1String("transaction")).toBool()) {
                db::RunTransaction(connection, all);
            } else {
                all();
            }
        } else if (request.contains(QLatin1String("begin"))) {
            connection.begin();
        } else if (request.contains(QLatin1String("commit"))) {
            connection.commit();
        } else if (request.contains(QLatin1String("rollback"))) {
            connection.rollback();
        } else if (request.contains(QLatin1String("close"))) {
            connection.close();
        } else {
            return {{QStringLiteral("error"), QStringLiteral("unknown request")}};
        }
    } catch (const Error& e) {
        return {{QStringLiteral("error"), e.description()}, {QStringLiteral("results"), results}};
    }
    return {{QStringLiteral("results"), results}};
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    db::Connection connection;
    QTextStream in(stdin);
    for (QString line; in.readLineInto(&line);) {
        const QJsonObject reply = answer(connection, QJsonDocument::fromJson(line.toUtf8()).object());
        std::fputs(QJsonDocument(reply).toJson(QJsonDocument::Compact).constData(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    return 0;
}
