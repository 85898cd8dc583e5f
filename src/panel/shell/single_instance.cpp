#include "panel/shell/single_instance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace quillet::panel {

namespace {

const QByteArray SHOW_REQUEST = "show\n";
const QByteArray SHOWN_REPLY = "ok\n";

// The peer's user, straight from the kernel; the socket's folder is private already, and this
// turns away anything that got there anyway.
bool same_user(qintptr descriptor)
{
#if defined(SO_PEERCRED)
    ucred credentials {};
    socklen_t size = sizeof credentials;
    if (::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == ::getuid();
#else
    uid_t uid = 0;
    gid_t gid = 0;
    if (::getpeereid(static_cast<int>(descriptor), &uid, &gid) != 0)
        return false;
    return uid == ::getuid();
#endif
}

}  // namespace

SingleInstance::SingleInstance(const QString& runtime_dir)
    : socket_path_(QDir(runtime_dir).filePath(QStringLiteral("quillet-panel.sock")))
    , lock_path_(QDir(runtime_dir).filePath(QStringLiteral("quillet-panel.lock")))
{
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::serve_next);
}

SingleInstance::~SingleInstance()
{
    server_.close();
    if (lock_fd_ >= 0)
        ::close(lock_fd_);
}

bool SingleInstance::claim()
{
    // The lock, not the socket, decides: a panel that crashed leaves its socket file behind, but
    // the kernel lets go of its lock with its process. Nothing is written, so nothing waits for
    // the disk at start.
    lock_fd_ = ::open(QFile::encodeName(lock_path_).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock_fd_ < 0)
        return false;
    if (::flock(lock_fd_, LOCK_EX | LOCK_NB) != 0) {
        ::close(lock_fd_);
        lock_fd_ = -1;
        return false;
    }
    QLocalServer::removeServer(socket_path_);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    return server_.listen(socket_path_);
}

bool SingleInstance::hand_over(int timeout_ms) const
{
    const QDeadlineTimer deadline(timeout_ms);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(socket_path_);
        if (socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) {
            socket.write(SHOW_REQUEST);
            socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()));
            while (socket.bytesAvailable() < SHOWN_REPLY.size()
                && socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) { }
            return socket.readAll() == SHOWN_REPLY;
        }
        // The running panel holds the lock but may not listen yet.
        QThread::msleep(50);
    }
    return false;
}

void SingleInstance::serve_next()
{
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!same_user(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
            if (socket->bytesAvailable() < SHOW_REQUEST.size())
                return;
            if (socket->read(SHOW_REQUEST.size()) == SHOW_REQUEST) {
                if (show_)
                    show_();
                socket->write(SHOWN_REPLY);
            }
            socket->disconnectFromServer();
        });
    }
}

}  // namespace quillet::panel
