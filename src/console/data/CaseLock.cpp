#include "console/data/CaseLock.h"

#include "platform/db/Connection.h"

namespace vantrel::data {

bool LockCase(db::Connection& connection, qint64 caseKey) {
    const bool postgres = connection.dialect() == db::Dialect::PostgreSQL;
    return !connection
                .query(postgres ? QStringLiteral("SELECT CaseID FROM CedingCase WHERE CaseID = ? FOR UPDATE")
                                : QStringLiteral("SELECT CaseID FROM CedingCase WHERE CaseID = ?"),
                       {caseKey})
                .isEmpty();
}

}  // namespace vantrel::data
