#pragma once

#include "platform/core/Error.h"

namespace vantrel::db {

// A provider error (bad statement, lost connection, constraint) or a failure to open.
class DbError : public Error {
public:
    using Error::Error;
};

}  // namespace vantrel::db
