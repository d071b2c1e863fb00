#pragma once

namespace vantrel::db {
class Connection;
}

namespace vantrel::shared {

// The "at most one" rules whose check and write a lock of their own puts in order, so that they
// hold also where an upgraded database lacks their unique index.
enum class Rule {
    ActiveUserName = 1,  // one active user per user name
    Plans = 2,           // one plan per name, one default plan
};

// Taken inside the transaction that checks the rule and writes, before the check; held to its end.
// On PostgreSQL a transaction's advisory lock of the rule: a second program waits at it until the
// first has written and ended, and then checks what the first wrote. On SQLite the writing
// transaction holds the database's write lock from its start (BEGIN IMMEDIATE), which orders
// every check and write already. Throws DbError.
void LockRule(db::Connection& connection, Rule rule);

}  // namespace vantrel::shared
