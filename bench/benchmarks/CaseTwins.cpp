/*
 * Records what a product connection sends, marks the case and applicant locks among it, counts it,
 * and re-keys it for another case, so that ApiTwin::replay can send an operation again.
 * StatementRecorder is the connection's observer for as long as it lives and appends each
 * statement as it is sent.
 */
#include "benchmarks/CaseTwins.h"

namespace vantrel::bench {

// After a trailing " FOR UPDATE" (11 characters) is chopped, the trimmed text must match exactly;
// any other spacing or casing is not a lock.
bool isCaseLock(const QString& sql) {
    static const QString kCase = QStringLiteral("SELECT CaseID FROM CedingCase WHERE CaseID = ?");
    static const QString kApplicant = QStringLiteral("SELECT ApplicantID FROM Applicant WHERE ApplicantID = ? AND CaseID = ?");
    QString text = sql.trimmed();
    if (text.endsWith(QLatin1String(" FOR UPDATE"))) text.chop(11);
    return text == kCase || text == kApplicant;
}

StatementCounts countStatements(const std::vector<SentStatement>& statements) {
    StatementCounts counts;
    for (const SentStatement& s : statements) {
        ++counts.statements;
        if (s.lock) ++counts.locks;
        if (s.raw && s.sql.startsWith(QLatin1String("BEGIN"))) ++counts.transactions;
        if (s.raw && s.sql.startsWith(QLatin1String("SAVEPOINT"))) ++counts.savepoints;
    }
    return counts;
}

StatementRecorder::StatementRecorder(db::Connection& connection) : connection_(connection) { connection_.setObserver(this); }

StatementRecorder::~StatementRecorder() { connection_.setObserver(nullptr); }

// A raw BEGIN sets the flag, and only an exact COMMIT or ROLLBACK clears it, so a ROLLBACK TO
// SAVEPOINT leaves it set.
void StatementRecorder::sent(const QString& sql, const QVariantList& boundValues, bool raw) {
    if (raw && sql.startsWith(QLatin1String("BEGIN"))) inTransaction_ = true;
    if (raw && (sql == QLatin1String("COMMIT") || sql == QLatin1String("ROLLBACK"))) inTransaction_ = false;
    // Only inside a transaction does the statement lock anything.
    statements.push_back({sql, boundValues, raw, !raw && inTransaction_ && isCaseLock(sql)});
}

// Works on its own copy. Only Int and LongLong values are compared, whatever they bind, and a
// replaced value becomes a LongLong. Text such as "9950" is left alone.
std::vector<SentStatement> forAnotherKey(std::vector<SentStatement> statements, qint64 from, qint64 to) {
    for (SentStatement& s : statements) {
        for (QVariant& v : s.values) {
            const bool whole = v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong;
            if (whole && v.toLongLong() == from) v = QVariant(to);
        }
    }
    return statements;
}

}  // namespace vantrel::bench
