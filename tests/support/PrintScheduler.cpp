/*
 * Starts a cupsd of the test's own in a temporary folder, writes its two configuration files
 * there, points CUPS_SERVER and the cups client library at its socket, and waits until lpstat
 * reports the scheduler running. Any step that fails leaves its reason in error_ and ends the
 * constructor early. The cups tools all go through output, which waits for them and merges their
 * channels; run turns a failed tool into a message, and the queue methods build on run. jobs reads
 * lpstat's listing, and spooledDocument names the file the scheduler keeps for a job. The
 * destructor ends cupsd, killing it when it does not end in time.
 */
#include "support/PrintScheduler.h"

#include <cups/cups.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace vantrel::test {

namespace {

// True only when the file opens, is truncated and every byte of the UTF-8 text is written, so a
// short write counts as a failure.
bool writeFile(const QString& path, const QString& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) == text.toUtf8().size();
}

}  // namespace

// The X's of the template become a unique name when the folder is made; the folder goes with the
// object even when the constructor stops early.
PrintScheduler::PrintScheduler() : dir_(QStringLiteral("/tmp/vantrel-cups-XXXXXX")) {
    // With paths given, only these folders are searched, not PATH.
    const QString cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    if (cupsd.isEmpty()) {
        error_ = QStringLiteral("cupsd is not installed (scripts/install-packages.sh installs it)");
        return;
    }
    if (!dir_.isValid()) {
        error_ = QStringLiteral("no temporary folder: %1").arg(dir_.errorString());
        return;
    }
    // The subfolders match the paths cups-files.conf names below: spool for RequestRoot and
    // TempDir, then cache, state and log.
    const QDir dir(dir_.path());
    // The scheduler drops its rights to run what it starts: its folders must be open to that user.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                          QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                          QFileDevice::ExeOther);
    // The result of mkpath is not checked, so a missing folder shows up later as a scheduler that
    // does not answer.
    for (const char* sub : {"spool", "cache", "state", "log"}) dir.mkpath(QString::fromLatin1(sub));
    // The same path is both the Listen address and CUPS_SERVER, so every client reaches this
    // scheduler through a local socket.
    socket_ = dir.filePath(QStringLiteral("cups.sock"));
    const QString conf = dir.filePath(QStringLiteral("cupsd.conf"));
    const QString files = dir.filePath(QStringLiteral("cups-files.conf"));
    // Anyone may do anything: the scheduler listens only on its own socket in the test's folder.
    const bool written =
        writeFile(conf, QStringLiteral("Listen %1\n"
                                       "LogLevel warn\n"
                                       "Browsing No\n"
                                       "WebInterface No\n"
                                       "DefaultAuthType None\n"
                                       "PreserveJobHistory Yes\n"
                                       "PreserveJobFiles Yes\n"
                                       "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                       "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                            .arg(socket_)) &&
        writeFile(files, QStringLiteral("ServerRoot %1\n"
                                        "RequestRoot %1/spool\n"
                                        "TempDir %1/spool\n"
                                        "CacheDir %1/cache\n"
                                        "StateDir %1/state\n"
                                        "Printcap %1/printcap\n"
                                        "ErrorLog %1/log/error_log\n"
                                        "AccessLog %1/log/access_log\n"
                                        "PageLog %1/log/page_log\n"
                                        "%2")
                             .arg(dir.path(),
                                  // Run as root, the scheduler refuses to run its helpers as root.
                                  geteuid() == 0 ? QStringLiteral("User lp\nGroup lp\n") : QString()));
    if (!written) {
        error_ = QStringLiteral("the scheduler's configuration cannot be written in %1").arg(dir.path());
        return;
    }
    // Set in this process's environment, so the tools it starts inherit it.
    qputenv("CUPS_SERVER", socket_.toLocal8Bit());
    // The client library keeps the server it found first: it looks again now.
    cupsSetServer(nullptr);
    // Ends with this process, whatever ends it.
    cupsd_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    cupsd_.setProcessChannelMode(QProcess::MergedChannels);
    // -f keeps cupsd in the foreground as this QProcess's child, so terminate and kill reach it;
    // -c and -s name the two files written above.
    cupsd_.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), conf, QStringLiteral("-s"), files});
    // This only means the program was launched, not that it answers.
    if (!cupsd_.waitForStarted(10000)) {
        error_ = QStringLiteral("cupsd does not start: %1").arg(cupsd_.errorString());
        return;
    }
    // Polled every 100 ms for up to 20 s; a cupsd that exits, for example on a configuration it
    // rejects, ends the wait at once.
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        if (cupsd_.state() != QProcess::Running) break;
        // The socket must exist first; then lpstat -r asks the scheduler itself.
        if (QFile::exists(socket_) && output(QStringLiteral("lpstat"), {QStringLiteral("-r")}).startsWith(QLatin1String("scheduler is running"))) {
            return;
        }
        QThread::msleep(100);
    }
    // Reached on timeout or exit: the error carries cupsd's merged output and its error log.
    QFile log(dir.filePath(QStringLiteral("log/error_log")));
    const QString logText = log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
    error_ = QStringLiteral("cupsd did not answer: %1 %2").arg(QString::fromLocal8Bit(cupsd_.readAll()), logText).trimmed();
}

// NotRunning when it never started or has already exited, so there is nothing to end.
PrintScheduler::~PrintScheduler() {
    if (cupsd_.state() == QProcess::NotRunning) return;
    cupsd_.terminate();
    if (!cupsd_.waitForFinished(10000)) {
        cupsd_.kill();
        cupsd_.waitForFinished(5000);
    }
}

// A tool not found in /usr/sbin or /usr/bin is handed over by bare name. After 20 s it is killed,
// ok is false and the text becomes "<tool> did not finish"; ok is true only for a normal exit with
// code 0, and may be null.
QString PrintScheduler::output(const QString& tool, const QStringList& arguments, bool* ok) const {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    const QString path = QStandardPaths::findExecutable(tool, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
    process.start(path.isEmpty() ? tool : path, arguments);
    const bool finished = process.waitForFinished(20000);
    if (!finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    if (ok) *ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    const QString text = QString::fromLocal8Bit(process.readAll());
    return finished ? text : QStringLiteral("%1 did not finish").arg(tool);
}

// A failing "cupsreject Refusing" gives "cupsreject Refusing: " followed by the tool's output.
QString PrintScheduler::run(const QString& tool, const QStringList& arguments) const {
    bool ok = false;
    const QString text = output(tool, arguments, &ok);
    return ok ? QString() : QStringLiteral("%1 %2: %3").arg(tool, arguments.join(QLatin1Char(' ')), text);
}

// -E enables the queue and lets it accept jobs, the device file:/dev/null sends the output
// nowhere, and the raw model passes each document through unchanged.
QString PrintScheduler::addQueue(const QString& name) const {
    return run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                                           QStringLiteral("file:/dev/null"), QStringLiteral("-m"), QStringLiteral("raw")});
}

// The queues are made first because the steps below name them; the first error stops everything
// and is returned.
QString PrintScheduler::addPrintTestQueues() const {
    for (const char* queue : {"Working", "Refusing", "Stopped"}) {
        if (QString error = addQueue(QString::fromLatin1(queue)); !error.isEmpty()) return error;
    }
    const QVector<QPair<QString, QStringList>> steps{
        {QStringLiteral("cupsreject"), {QStringLiteral("Refusing")}},
        {QStringLiteral("cupsdisable"), {QStringLiteral("Stopped")}},
        {QStringLiteral("lpadmin"), {QStringLiteral("-d"), QStringLiteral("Working")}},
    };
    for (const auto& [tool, arguments] : steps) {
        if (QString error = run(tool, arguments); !error.isEmpty()) return error;
    }
    return QString();
}

// lpstat lists each job on a line such as "Working-12 user ..."; the escaped name must be followed
// by a hyphen, digits and space, so "Working-12 " gives 12 and a queue "Work" does not match it. A
// failed lpstat yields an empty list.
QVector<int> PrintScheduler::jobs(const QString& queue, const QString& which) const {
    const QString list = output(QStringLiteral("lpstat"), {QStringLiteral("-W"), which, QStringLiteral("-o"), queue});
    QVector<int> ids;
    const QRegularExpression line(QStringLiteral("^%1-(\\d+)\\s").arg(QRegularExpression::escape(queue)),
                                  QRegularExpression::MultilineOption);
    for (auto m = line.globalMatch(list); m.hasNext();) {
        ids << m.next().captured(1).toInt();
    }
    return ids;
}

// Only the job's first document: job 7 gives spool/d00007-001.
QString PrintScheduler::spooledDocument(int job) const {
    return QDir(dir_.path()).filePath(QStringLiteral("spool/d%1-001").arg(job, 5, 10, QLatin1Char('0')));
}

}  // namespace vantrel::test
