#include "app/stop_signals.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>

#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

namespace quillet::app {

namespace {

// The write end of a socket pair: a signal handler may only write a byte; the interface thread
// reads it through a socket notifier.
int signal_socket = -1;

void write_signal_byte(int signal_number)
{
    const int saved_errno = errno;
    const char byte = static_cast<char>(signal_number);
    [[maybe_unused]] const ssize_t written = ::write(signal_socket, &byte, 1);
    errno = saved_errno;
}

}  // namespace

void on_stop_signals(std::function<void()> on_stop)
{
    std::array<int, 2> sockets {};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets.data()) != 0) {
        std::perror("quillet: socketpair");
        return;
    }
    signal_socket = sockets[0];
    auto* notifier = new QSocketNotifier(sockets[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(
        notifier, &QSocketNotifier::activated, notifier, [notifier, on_stop = std::move(on_stop)] {
            char byte = 0;
            if (::read(static_cast<int>(notifier->socket()), &byte, 1) != 1)
                return;
            notifier->setEnabled(false);  // one close sequence, whatever else arrives
            on_stop();
        });

    struct sigaction action { };
    action.sa_handler = write_signal_byte;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal_number : { SIGINT, SIGTERM, SIGHUP })
        ::sigaction(signal_number, &action, nullptr);
}

}  // namespace quillet::app
