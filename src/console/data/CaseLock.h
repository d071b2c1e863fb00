#pragma once

#include <QtGlobal>

namespace vantrel::db {
class Connection;
}

namespace vantrel::data {

// Inside an open transaction: whether the case exists, and on PostgreSQL its row locked until the
// transaction ends, so that a check made on the case's rows after it cannot be overtaken by another
// program's. (SQLite's transactions take the write lock at their start already.)
bool LockCase(db::Connection& connection, qint64 caseKey);

}  // namespace vantrel::data
