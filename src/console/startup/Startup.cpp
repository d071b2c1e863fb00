/*
 * Makes sure the database connection is open, then reads the login-screen setting through it.
 */
#include "console/startup/Startup.h"

#include "console/data/Database.h"
#include "shared/SignIn.h"

namespace vantrel::startup {

bool IsLoginScreenEnabled() {
    data::EnsureConnectionOpen();
    return shared::IsLoginScreenEnabled(data::dbConn());
}

}  // namespace vantrel::startup
