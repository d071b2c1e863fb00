#include "admin/SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSysInfo>
#include <QWidget>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "shared/ProgramFolder.h"

namespace vantrel::admin {

namespace {

// One line: "raise", or "raise" and the starting copy's activation token after a blank. The running
// copy answers a raise with one line, "shown", once it has come to the front.
const QByteArray kRaise = QByteArrayLiteral("raise");
const QByteArray kShown = QByteArrayLiteral("shown\n");
constexpr int kMaxMessage = 16 + SingleInstance::kMaxTokenLength;
constexpr int kConnectWaitMs = 2000;
// A running copy busy with a long task still answers once it gets back to its events.
constexpr int kAnswerWaitMs = 5000;

// The user's alone: a folder, not a link, of the effective user, that nobody else may enter.
bool isPrivateFolder(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 07777) == 0700;
}

// The machine's name as a folder name may hold it: a home shared by several machines gets one
// folder for each.
QString hostPart() {
    QString host = QSysInfo::machineHostName().left(64);
    for (QChar& c : host) {
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != u'-' && c != u'.' && c != u'_') c = u'_';
    }
    return host.isEmpty() ? QStringLiteral("localhost") : host;
}

// The program's own runtime folder, in the user's cache folder (never in a folder others may
// write, where anyone could have made it first).
QString ownRuntimeFolder() {
    const QString cache = shared::BaseFolder("XDG_CACHE_HOME", QStringLiteral(".cache"));
    if (cache.isEmpty() || !shared::MakeUserFolder(cache)) return QString();
    const QString folder = QDir(cache).filePath(QStringLiteral("vantrel-runtime-") + hostPart());
    const QByteArray name = QFile::encodeName(folder);
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) return QString();
    if (!isPrivateFolder(folder)) {
        // A folder of the user's own whose mode was widened is narrowed again; a link or another's
        // folder is left as it is, and not used.
        const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) return QString();
        struct stat info {};
        if (::fstat(fd, &info) == 0 && info.st_uid == ::geteuid()) (void)::fchmod(fd, 0700);
        ::close(fd);
    }
    return isPrivateFolder(folder) ? folder : QString();
}

// The desktop session a copy runs in: its displays (an X display's screen number aside), or the
// login session where there is no display.
QString sessionKey() {
    QString x = qEnvironmentVariable("DISPLAY");
    const qsizetype colon = x.lastIndexOf(u':');
    const qsizetype dot = x.lastIndexOf(u'.');
    if (colon >= 0 && dot > colon) x.truncate(dot);
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (x.isEmpty() && wayland.isEmpty()) return qEnvironmentVariable("XDG_SESSION_ID");
    return wayland + u'\n' + x;
}

QString channelName(const QString& name) {
    QString channel = QStringLiteral("%1-%2").arg(name).arg(::geteuid());
    const QString session = sessionKey();
    if (!session.isEmpty()) {
        channel += u'-' + QString::fromLatin1(QCryptographicHash::hash(session.toUtf8(), QCryptographicHash::Sha256).toHex().left(12));
    }
    return channel;
}

// Whoever is at the other end of the channel is this user.
bool fromThisUser(const QLocalSocket* socket) {
    ucred peer{};
    socklen_t length = sizeof peer;
    if (::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0) return false;
    return length == sizeof peer && peer.uid == ::geteuid();
}

}  // namespace

QString SingleInstance::PrivateFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime) && isPrivateFolder(runtime)) return QDir::cleanPath(runtime);
    return ownRuntimeFolder();
}

SingleInstance::SingleInstance(const QString& name, QObject* parent)
    : QObject(parent), serverName_(channelName(name)) {
    const QString folder = PrivateFolder();
    if (folder.isEmpty()) return;
    socketPath_ = QDir(folder).filePath(serverName_);
    lockPath_ = socketPath_ + QStringLiteral(".lock");
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::IsActivationToken(const QByteArray& token) {
    if (token.isEmpty() || token.size() > kMaxTokenLength) return false;
    return std::all_of(token.begin(), token.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

bool SingleInstance::acquire(const QByteArray& activationToken) {
    // Without a folder of the user's own there is no telling another copy: this one opens.
    if (lockPath_.isEmpty()) return true;
    lock_ = std::make_unique<QLockFile>(lockPath_);
    // A lock left by a copy that died is taken over; a living copy's lock never goes stale.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0)) {
        listen();
        return true;
    }
    const bool held = lock_->error() == QLockFile::LockFailedError;
    lock_.reset();
    return !(held && askRunningCopy(activationToken));
}

void SingleInstance::listen() {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // Only the lock holder listens, so a channel left behind is one of a copy that is gone.
    QLocalServer::removeServer(socketPath_);
    if (!server_->listen(socketPath_)) return;
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            if (!fromThisUser(socket)) {
                socket->abort();
                continue;
            }
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
            if (socket->bytesAvailable() > 0) read(socket);
        }
    });
}

void SingleInstance::read(QLocalSocket* socket) {
    if (!socket->canReadLine()) {
        // A message longer than any this program sends is no request.
        if (socket->bytesAvailable() > kMaxMessage) socket->abort();
        return;
    }
    const QByteArray line = socket->readLine(kMaxMessage + 1);
    bool raised = false;
    if (line.endsWith('\n')) {
        const QByteArray message = line.chopped(1);
        if (message == kRaise) {
            emit raiseRequested({});
            raised = true;
        } else if (message.startsWith(kRaise + ' ')) {
            const QByteArray token = message.mid(kRaise.size() + 1);
            // A token in another form is not handed on; the request to come forward stands.
            emit raiseRequested(IsActivationToken(token) ? token : QByteArray());
            raised = true;
        }
    }
    // The later copy ends on this answer only; anything else leaves it to open.
    if (raised) socket->write(kShown);
    socket->disconnectFromServer();
}

bool SingleInstance::askRunningCopy(const QByteArray& activationToken) const {
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (!socket.waitForConnected(kConnectWaitMs) || !fromThisUser(&socket)) return false;
    QByteArray message = kRaise;
    if (IsActivationToken(activationToken)) message += ' ' + activationToken;
    socket.write(message + '\n');
    socket.waitForBytesWritten(kConnectWaitMs);
    const QDeadlineTimer deadline(kAnswerWaitMs);
    while (!socket.canReadLine() && socket.bytesAvailable() < kShown.size() && !deadline.hasExpired()) {
        if (!socket.waitForReadyRead(int(deadline.remainingTime()))) break;
    }
    return socket.readLine(kShown.size() + 1) == kShown;
}

void BringForward(QWidget* window, const QByteArray& activationToken) {
    // Qt's Wayland plugin activates with the token it finds in the environment, and clears it.
    if (!activationToken.isEmpty() && QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        qputenv("XDG_ACTIVATION_TOKEN", activationToken);
    }
    window->showNormal();
    window->raise();
    window->activateWindow();
}

}  // namespace vantrel::admin
