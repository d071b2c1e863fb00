#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/db/Connection.h"

namespace vantrel::bench {

struct GeneratorOptions {
    double size = 1.0;  // 1.0 = 100,000 cases; the party counts stay fixed
    qint64 seed = 1;
};

// Fills an empty delivered database with a reproducible benchmark load. Every row is made by
// INSERT ... SELECT over a numbers table, its choices derived from the row number and the seed by
// integer arithmetic, so that the same seed and size give the same rows on SQLite and PostgreSQL.
class Generator {
public:
    using Progress = std::function<void(const QString& step, qint64 rows, double seconds)>;

    Generator(db::Connection& connection, GeneratorOptions options, Progress progress);

    // Throws vantrel::Error; each step is its own transaction.
    void run();

    // Row count of every table of the schema, in schema order.
    QList<QPair<QString, qint64>> tableCounts();

    qint64 cases() const { return cases_; }

private:
    void prepare();
    void createHelpers();
    void fillParties();
    void fillCases();
    void fillApplicants();
    void fillBenefits();
    void fillRequests();
    void fillQueues();
    void finish();

    // Runs one statement template (see expand) in its own transaction and reports it.
    qint64 step(const QString& name, const QString& table, const QString& sqlTemplate);
    qint64 run(const QString& sqlTemplate);
    void addList(const QString& name, const QStringList& values);
    void analyze(const QString& table);

    // Template language of the statements: {Name} reads a column of BenchParams, RND(x, k, m)
    // is a pseudo-random number in [0, m) for the row expression x and the choice k, STAMP(d, s)
    // the date/time d days and s seconds after the epoch, HEX8(x) x as eight hex digits,
    // LIST('name', k) entry k of a name list.
    QString expand(const QString& sqlTemplate) const;
    QString rnd(const QString& x, const QString& k, const QString& m) const;
    QString stamp(const QString& days, const QString& seconds) const;
    QString hex8(const QString& x) const;

    db::Connection& db_;
    GeneratorOptions options_;
    Progress progress_;
    bool postgres_ = false;
    qint64 cases_ = 0;
};

}  // namespace vantrel::bench
