/*
 * Names the effective user from the account database, decoded from the local 8-bit encoding.
 */
#include "platform/os/LogonName.h"

#include <pwd.h>
#include <unistd.h>

namespace vantrel::os {

QString LogonUserName() {
    const passwd* pw = getpwuid(geteuid());
    if (!pw || !pw->pw_name) return QString();
    return QString::fromLocal8Bit(pw->pw_name);
}

}  // namespace vantrel::os
