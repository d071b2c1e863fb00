// Another program on the database, in a process of its own with its own connection, as the pooler
// tests need it: its statement names and the client library's are counted per process, as in two
// programs. Each line of its input is one JSON request, answered by one JSON line:
//   {"open": STRING, "program": BOOL}   opened as the programs open it (program) or plainly
//   {"steps": [{"execute": BOOL, "sql": TEXT, "params": [TEXT...]}...], "transaction": BOOL}
//        run in turn, in one db::RunTransaction when asked; answered with "results", one a step: a
//        query's rows (cells joined by "|", rows by newlines), an execute's count of rows touched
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

QString runStep(db::Connection& connection, const QJsonObject& step) {
    QVariantList params;
    for (const QJsonValue& v : step.value(QLatin1String("params")).toArray()) params << v.toString();
    const QString sql = step.value(QLatin1String("sql")).toString();
    if (step.value(QLatin1String("execute")).toBool()) return QString::number(connection.execute(sql, params));
    QStringList rows;
    for (db::Recordset rs = connection.query(sql, params); !rs.eof(); rs.moveNext()) {
        QStringList cells;
        for (int f = 0; f < rs.fieldCount(); ++f) cells << rs.value(f).toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1Char('\n'));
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
