#include "panel/shell/desktop/single_instance.h"

#include <cerrno>
#include <cstring>
#include <optional>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

namespace quillet::panel {

namespace {

const QByteArray SHOW_REQUEST = "show\n";
const QByteArray SHOWN_REPLY = "ok\n";

// The peer's user, straight from the kernel; the socket's folder is private already, and this
// turns away anything that got there anyway.
bool same_user(int descriptor)
{
#if defined(SO_PEERCRED)
    ucred credentials {};
    socklen_t size = sizeof credentials;
    if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == ::getuid();
#else
    uid_t uid = 0;
    gid_t gid = 0;
    if (::getpeereid(descriptor, &uid, &gid) != 0)
        return false;
    return uid == ::getuid();
#endif
}

// The socket's address; false when the path does not fit one.
bool address_of(const QString& path, sockaddr_un& address)
{
    const QByteArray name = QFile::encodeName(path);
    address = {};
    address.sun_family = AF_UNIX;
    if (name.size() >= static_cast<qsizetype>(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    return true;
}

// Waits until the descriptor can be read, or the deadline passes.
bool readable_before(int descriptor, const QDeadlineTimer& deadline)
{
    pollfd wanted { descriptor, POLLIN, 0 };
    int ready = 0;
    do {
        ready = ::poll(&wanted, 1, static_cast<int>(deadline.remainingTime()));
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

// One try at the running panel's socket: asks it to show itself and waits for its answer.
// Nullopt when nobody listens there (yet).
std::optional<bool> ask_to_show(const sockaddr_un& address, const QDeadlineTimer& deadline)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    QByteArray answer;
    bool sent
        = ::send(fd, SHOW_REQUEST.constData(), static_cast<std::size_t>(SHOW_REQUEST.size()), MSG_NOSIGNAL)
        == SHOW_REQUEST.size();
    while (sent && answer.size() < SHOWN_REPLY.size() && readable_before(fd, deadline)) {
        char buffer[16];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0 && !(got < 0 && errno == EINTR))
            break;
        if (got > 0)
            answer.append(buffer, got);
    }
    ::close(fd);
    return answer == SHOWN_REPLY;
}

QString place_name(const QString& display, const QString& suffix)
{
    return QStringLiteral("quillet-panel") + (display.isEmpty() ? QString() : QStringLiteral("-") + display)
        + suffix;
}

}  // namespace

SingleInstance::SingleInstance(const QString& runtime_dir, const QString& display)
    : socket_path_(QDir(runtime_dir).filePath(place_name(display, QStringLiteral(".sock"))))
    , lock_path_(QDir(runtime_dir).filePath(place_name(display, QStringLiteral(".lock"))))
{
}

SingleInstance::~SingleInstance()
{
    while (!callers_.empty())
        hang_up(callers_.begin()->first);
    if (listen_fd_ >= 0) {
        listening_->setEnabled(false);
        ::close(listen_fd_);
        ::unlink(QFile::encodeName(socket_path_).constData());
    }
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
    sockaddr_un address {};
    if (!address_of(socket_path_, address))
        return false;
    ::unlink(address.sun_path);
    listen_fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listen_fd_ < 0)
        return false;
    // Only the user may connect; the peer's user is checked on every connection besides.
    if (::bind(listen_fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::chmod(address.sun_path, S_IRUSR | S_IWUSR) != 0 || ::listen(listen_fd_, 8) != 0) {
        ::close(listen_fd_);
        listen_fd_ = -1;
        return false;
    }
    listening_ = new QSocketNotifier(listen_fd_, QSocketNotifier::Read, this);
    connect(listening_, &QSocketNotifier::activated, this, &SingleInstance::accept_callers);
    return true;
}

bool SingleInstance::hand_over(int timeout_ms) const
{
    sockaddr_un address {};
    if (!address_of(socket_path_, address))
        return false;
    const QDeadlineTimer deadline(timeout_ms);
    while (!deadline.hasExpired()) {
        if (const std::optional<bool> shown = ask_to_show(address, deadline))
            return *shown;
        // The running panel holds the lock but may not listen yet.
        QThread::msleep(50);
    }
    return false;
}

void SingleInstance::accept_callers()
{
    for (;;) {
        const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR)
                continue;
            return;  // none left (EAGAIN), or one that went before it was taken
        }
        if (!same_user(fd)) {
            ::close(fd);
            continue;
        }
        auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        callers_[fd] = Caller { notifier, {} };
        connect(notifier, &QSocketNotifier::activated, this, [this, fd] { read_from(fd); });
        QTimer::singleShot(CALLER_IDLE_MS, notifier, [this, fd, notifier] {
            const auto found = callers_.find(fd);
            if (found != callers_.end() && found->second.notifier == notifier)
                hang_up(fd);
        });
    }
}

void SingleInstance::read_from(int descriptor)
{
    const auto found = callers_.find(descriptor);
    if (found == callers_.end())
        return;
    Caller& caller = found->second;
    char buffer[64];
    const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
    if (got < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    if (got > 0)
        caller.request.append(buffer, got);
    if (got > 0 && caller.request.size() < SHOW_REQUEST.size())
        return;
    // Anything but the request, or a caller gone before it asked, is hung up on unanswered.
    if (caller.request.startsWith(SHOW_REQUEST)) {
        if (show_)
            show_();
        ::send(
            descriptor, SHOWN_REPLY.constData(), static_cast<std::size_t>(SHOWN_REPLY.size()), MSG_NOSIGNAL);
    }
    hang_up(descriptor);
}

void SingleInstance::hang_up(int descriptor)
{
    // Called from the notifier's own signal: it is stopped now and deleted later.
    QSocketNotifier* notifier = callers_.at(descriptor).notifier;
    notifier->setEnabled(false);
    notifier->deleteLater();
    callers_.erase(descriptor);
    ::close(descriptor);
}

}  // namespace quillet::panel
