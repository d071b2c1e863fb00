/*
 * Finds the user name the program was started for, given on its command line after the "/u"
 * switch, and the logon name the operating system reports for the running user.
 */
#include "shared/UserNames.h"

#include <QCoreApplication>
#include <QStringList>

#include "platform/os/LogonName.h"

namespace vantrel::shared {

QString CommandLineText() { return QCoreApplication::arguments().mid(1).join(QLatin1Char(' ')); }

QString GetCommandLineUser(const QString& c) {
    const qsizetype slash = c.indexOf(QLatin1String("/u"));
    if (slash < 0) return QString();
    // "/u" and one blank; the name, or its opening quote, stands after them.
    const qsizetype nameAt = slash + 3;
    if (c.indexOf(QLatin1Char('"'), nameAt) >= 0) {
        const qsizetype start = nameAt + 1;
        const qsizetype end = c.indexOf(QLatin1Char('"'), start);
        return end < 0 ? c.mid(start) : c.mid(start, end - start);
    }
    // A command line that ends at "/u" or at "/u " holds no name, so "" is returned.
    if (nameAt >= c.size()) return QString();
    // For "/u abc /x", slash is 0 and nameAt 3; the blank at 6 ends the name, giving "abc".
    const qsizetype end = c.indexOf(QLatin1Char(' '), nameAt);
    return end < 0 ? c.mid(nameAt) : c.mid(nameAt, end - nameAt);
}

QString GetCommandLineUser() { return GetCommandLineUser(CommandLineText()); }

QString GetWindowsUserName() { return os::LogonUserName(); }

}  // namespace vantrel::shared
