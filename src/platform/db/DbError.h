#pragma once

#include "platform/core/Error.h"

namespace vantrel::db {

// A provider error (bad statement, lost connection, constraint) or a failure to open.
class DbError : public Error {
public:
    using Error::Error;
};

// The database opened but is not one of this system's (empty, another program's, tables missing);
// nothing was written to it.
class ForeignDatabase : public DbError {
public:
    using DbError::DbError;
};

}  // namespace vantrel::db
