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

// One running copy of a program per user and desktop session: the first copy holds a lock file in
// a folder that is the user's alone and listens for the later copies, which ask it to come to the
// front and end once it has answered. A later copy hands over the activation token its desktop
// gave it, without which a Wayland compositor keeps the running copy where it is. A copy started
// in another session of the same user (another display) is a first copy there.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // name: the program's name, which names the lock file and the channel.
    explicit SingleInstance(const QString& name, QObject* parent = nullptr);
    ~SingleInstance() override;

    // False only when a running copy of this user in this session answered that it came to the
    // front (asked with this copy's activation token, XDG_ACTIVATION_TOKEN as the program started;
    // empty for none). True otherwise, listening when this copy took the lock: a lock whose holder
    // does not answer, or no private folder at all, never keeps the program from opening.
    bool acquire(const QByteArray& activationToken = {});

    // Where the lock lies; "" when the user has no private folder for it.
    QString lockPath() const { return lockPath_; }

    // The folder that holds the lock and the channel: the runtime folder when it is the user's
    // alone (owned by the user, mode 0700, not a link), else one the program makes in the user's
    // cache folder and checks the same way; "" when neither can be had.
    static QString PrivateFolder();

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
    QString socketPath_;
    QString lockPath_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
};

// Brings a window to the front, as the desktop allows with the activation token given: on Wayland
// the compositor activates only a window that shows one.
void BringForward(QWidget* window, const QByteArray& activationToken);

}  // namespace vantrel::admin
