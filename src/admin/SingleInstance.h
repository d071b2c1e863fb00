#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

namespace vantrel::admin {

// One running copy of a program per user: the first copy holds a lock file in the runtime folder
// and listens for the later copies, which ask it to come to the front and end.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // name: the program's name, which names the lock file and the channel.
    explicit SingleInstance(const QString& name, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True for the first copy, which then listens; false when another copy runs, which has been
    // asked to come to the front (as far as it answers).
    bool acquire();

    QString lockPath() const { return lockPath_; }

signals:
    // A later copy asked this one to come to the front.
    void raiseRequested();

private:
    void listen();
    bool askRunningCopy() const;

    QString serverName_;
    QString lockPath_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
};

}  // namespace vantrel::admin
