#include "shared/RuleLock.h"

#include "platform/core/Error.h"
#include "platform/db/Connection.h"

namespace vantrel::shared {

namespace {
// The first half of the rules' lock keys, the same in every program; the rule is the second.
constexpr int kRuleLockClass = 730541;
}  // namespace

void LockRule(db::Connection& connection, Rule rule) {
    if (!connection.inTransaction()) {
        throw Error(Error::kGenericFailure, QStringLiteral("A rule's lock is taken only inside a transaction."));
    }
    if (connection.dialect() != db::Dialect::PostgreSQL) return;
    connection.query(QStringLiteral("SELECT CAST(pg_advisory_xact_lock(CAST(? AS integer), CAST(? AS integer)) AS text)"),
                     {kRuleLockClass, static_cast<int>(rule)});
}

}  // namespace vantrel::shared
