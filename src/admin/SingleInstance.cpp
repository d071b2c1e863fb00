#include "admin/SingleInstance.h"

#include <QDir>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QWidget>
#include <algorithm>
#include <sys/socket.h>
#include <unistd.h>

namespace vantrel::admin {

namespace {

// One line: "raise", or "raise" and the starting copy's activation token after a blank.
const QByteArray kRaise = QByteArrayLiteral("raise");
constexpr int kMaxMessage = 16 + SingleInstance::kMaxTokenLength;
constexpr int kAnswerWaitMs = 2000;

QString runtimeFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return folder.isEmpty() ? QDir::tempPath() : folder;
}

// The channel is the user's own by its permissions; the peer's credentials confirm it.
bool fromThisUser(const QLocalSocket* socket) {
    ucred peer{};
    socklen_t length = sizeof peer;
    if (::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0) return false;
    return length == sizeof peer && peer.uid == ::geteuid();
}

}  // namespace

SingleInstance::SingleInstance(const QString& name, QObject* parent)
    : QObject(parent),
      // Per user: another user's copy is no reason to end.
      serverName_(QStringLiteral("%1-%2").arg(name).arg(::geteuid())),
      lockPath_(QDir(runtimeFolder()).filePath(serverName_ + QStringLiteral(".lock"))) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::IsActivationToken(const QByteArray& token) {
    if (token.isEmpty() || token.size() > kMaxTokenLength) return false;
    return std::all_of(token.begin(), token.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

bool SingleInstance::acquire(const QByteArray& activationToken) {
    lock_ = std::make_unique<QLockFile>(lockPath_);
    // A lock left by a copy that died is taken over; a living copy's lock never goes stale.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0)) {
        listen();
        return true;
    }
    lock_.reset();
    askRunningCopy(activationToken);
    return false;
}

void SingleInstance::listen() {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // Only the lock holder listens, so a channel left behind is one of a copy that is gone.
    QLocalServer::removeServer(QDir(runtimeFolder()).filePath(serverName_));
    if (!server_->listen(QDir(runtimeFolder()).filePath(serverName_))) return;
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
    socket->disconnectFromServer();
    if (!line.endsWith('\n')) return;
    const QByteArray message = line.chopped(1);
    if (message == kRaise) {
        emit raiseRequested({});
    } else if (message.startsWith(kRaise + ' ')) {
        const QByteArray token = message.mid(kRaise.size() + 1);
        // A token in another form is not handed on; the request to come forward stands.
        emit raiseRequested(IsActivationToken(token) ? token : QByteArray());
    }
}

bool SingleInstance::askRunningCopy(const QByteArray& activationToken) const {
    QLocalSocket socket;
    socket.connectToServer(QDir(runtimeFolder()).filePath(serverName_));
    if (!socket.waitForConnected(kAnswerWaitMs)) return false;
    QByteArray message = kRaise;
    if (IsActivationToken(activationToken)) message += ' ' + activationToken;
    socket.write(message + '\n');
    socket.waitForBytesWritten(kAnswerWaitMs);
    socket.waitForDisconnected(kAnswerWaitMs);
    return true;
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
