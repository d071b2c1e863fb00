#include "admin/SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <unistd.h>

namespace vantrel::admin {

namespace {

const QByteArray kRaise = QByteArrayLiteral("raise\n");
constexpr int kAnswerWaitMs = 2000;

QString runtimeFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return folder.isEmpty() ? QDir::tempPath() : folder;
}

}  // namespace

SingleInstance::SingleInstance(const QString& name, QObject* parent)
    : QObject(parent),
      // Per user: another user's copy is no reason to end.
      serverName_(QStringLiteral("%1-%2").arg(name).arg(::geteuid())),
      lockPath_(QDir(runtimeFolder()).filePath(serverName_ + QStringLiteral(".lock"))) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::acquire() {
    lock_ = std::make_unique<QLockFile>(lockPath_);
    // A lock left by a copy that died is taken over; a living copy's lock never goes stale.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0)) {
        listen();
        return true;
    }
    lock_.reset();
    askRunningCopy();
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
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().contains(kRaise)) emit raiseRequested();
                socket->disconnectFromServer();
            });
        }
    });
}

bool SingleInstance::askRunningCopy() const {
    QLocalSocket socket;
    socket.connectToServer(QDir(runtimeFolder()).filePath(serverName_));
    if (!socket.waitForConnected(kAnswerWaitMs)) return false;
    socket.write(kRaise);
    socket.waitForBytesWritten(kAnswerWaitMs);
    socket.waitForDisconnected(kAnswerWaitMs);
    return true;
}

}  // namespace vantrel::admin
