#pragma once

#include <QString>
#include <QVariantList>
#include <vector>

#include "benchmarks/ApiTwins.h"
#include "platform/db/Connection.h"

namespace vantrel::bench {

// What an operation sends, told apart for the figures.
struct StatementCounts {
    int statements = 0;    // every statement, transaction control included
    int locks = 0;         // of them, locks of the case or of an applicant
    int transactions = 0;  // outermost transactions begun
    int savepoints = 0;    // inner transactions begun
};
StatementCounts countStatements(const std::vector<SentStatement>& statements);

// True for the statement that locks a case or an applicant of it (with FOR UPDATE on PostgreSQL).
bool isCaseLock(const QString& sql);

// Records every statement a connection sends while it lives.
class StatementRecorder final : public db::StatementObserver {
public:
    explicit StatementRecorder(db::Connection& connection);
    ~StatementRecorder() override;
    StatementRecorder(const StatementRecorder&) = delete;
    StatementRecorder& operator=(const StatementRecorder&) = delete;

    void sent(const QString& sql, const QVariantList& boundValues, bool raw) override;
    std::vector<SentStatement> statements;

private:
    db::Connection& connection_;
    bool inTransaction_ = false;
};

// The same statements with every whole-number value equal to from made to: one case's statements
// for another case.
std::vector<SentStatement> forAnotherKey(std::vector<SentStatement> statements, qint64 from, qint64 to);

}  // namespace vantrel::bench
