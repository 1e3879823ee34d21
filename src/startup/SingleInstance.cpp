#include "SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include "Exceptions.h"
#include "StringTable.h"

namespace {
QString RuntimeFolder() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    return dir;
}
}  // namespace

tSingleInstance::tSingleInstance(const QString& name, QObject* parent) : QObject(parent), name_(name) {}

tSingleInstance::~tSingleInstance() {
    Release();
}

QString tSingleInstance::LockPath() const {
    return QDir(RuntimeFolder()).filePath(name_ + QStringLiteral(".lock"));
}

QString tSingleInstance::SocketPath() const {
    return QDir(RuntimeFolder()).filePath(name_ + QStringLiteral(".sock"));
}

bool tSingleInstance::TryRun() {
    lock_ = std::make_unique<QLockFile>(LockPath());
    // A lock left by a copy that died is taken over at once: its process no longer exists.
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0)) {
        const auto error = lock_->error();
        lock_.reset();
        if (error != QLockFile::LockFailedError)
            throw Exception(LoadStr(903) + LoadStr(1002) + LoadStr(6198).arg(LockPath()));
        // Another copy runs: ask it for its window. When it does not listen yet (still starting or
        // already closing) this copy ends silently all the same.
        QLocalSocket socket;
        socket.connectToServer(SocketPath());
        if (socket.waitForConnected(1000)) {
            socket.write("restore\n");
            socket.waitForBytesWritten(1000);
            socket.waitForReadyRead(1000);  // the running copy answers once the window is raised
            socket.disconnectFromServer();
        }
        return false;
    }
    QLocalServer::removeServer(SocketPath());
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (server_->listen(SocketPath())) {
        connect(server_, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* peer = server_->nextPendingConnection()) {
                connect(peer, &QLocalSocket::readyRead, peer, [this, peer] {
                    if (peer->readAll().startsWith("restore") && OnRestore) OnRestore();
                    peer->write("ok\n");
                    peer->flush();
                    peer->disconnectFromServer();
                });
                connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            }
        });
    }
    return true;
}

void tSingleInstance::Release() {
    if (server_) {
        server_->close();
        delete server_;
        server_ = nullptr;
    }
    if (lock_) {
        lock_->unlock();
        lock_.reset();
    }
}
