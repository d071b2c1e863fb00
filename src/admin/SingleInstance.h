#pragma once

#include <QByteArray>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QWidget;

namespace vantrel::admin {

// One running copy of a program per user: the first copy holds a lock file in the runtime folder
// and listens for the later copies, which ask it to come to the front and end. A later copy hands
// over the activation token its desktop gave it, without which a Wayland compositor keeps the
// running copy where it is.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // name: the program's name, which names the lock file and the channel.
    explicit SingleInstance(const QString& name, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True for the first copy, which then listens; false when another copy runs, which has been
    // asked to come to the front (as far as it answers), with this copy's activation token
    // (XDG_ACTIVATION_TOKEN as the program started; empty for none).
    bool acquire(const QByteArray& activationToken = {});

    QString lockPath() const { return lockPath_; }

    // An activation token as the channel carries it: printable ASCII without blanks, at most
    // kMaxTokenLength characters; anything else is no token.
    static constexpr int kMaxTokenLength = 256;
    static bool IsActivationToken(const QByteArray& token);

signals:
    // A later copy asked this one to come to the front, with its activation token (empty: none).
    void raiseRequested(const QByteArray& activationToken);

private:
    void listen();
    void read(QLocalSocket* socket);
    bool askRunningCopy(const QByteArray& activationToken) const;

    QString serverName_;
    QString lockPath_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
};

// Brings a window to the front, as the desktop allows with the activation token given: on Wayland
// the compositor activates only a window that shows one.
void BringForward(QWidget* window, const QByteArray& activationToken);

}  // namespace vantrel::admin
