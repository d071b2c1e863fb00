#pragma once

#include <QString>

namespace vantrel::os {

// The operating system's name of the user running this process; "" when it has none.
QString LogonUserName();

}  // namespace vantrel::os
