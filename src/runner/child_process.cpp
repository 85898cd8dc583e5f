#include "runner/child_process.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "runner/ai_command.h"

extern char** environ;

namespace quillet::runner {

namespace {

constexpr std::size_t ERROR_READ_SIZE = 65536;

[[noreturn]] void throw_errno(int code, const std::string& what)
{
    throw std::system_error(code, std::generic_category(), what);
}

// A pipe whose ends close themselves unless taken.
struct Pipe {
    int fd[2] = { -1, -1 };
    Pipe()
    {
        if (::pipe2(fd, O_CLOEXEC) != 0)
            throw_errno(errno, "pipe");
    }
    ~Pipe()
    {
        for (int f : fd) {
            if (f >= 0)
                ::close(f);
        }
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    int take_read()
    {
        const int f = fd[0];
        fd[0] = -1;
        ::fcntl(f, F_SETFL, ::fcntl(f, F_GETFL) | O_NONBLOCK);
        return f;
    }
};

// The tool's own end of the start: a process group of its own so that whatever it starts can be
// ended with it, death with the panel (the signal follows the forking thread, which waits for
// the tool), the two pipes on descriptors 1 and 2, and a clean signal state so the tool does not
// inherit a thread's blocked signals or an ignored SIGPIPE. Only async-signal-safe calls: the
// panel has other threads. A failed exec reports its errno on `report`.
[[noreturn]] void exec_child(const char* file, char* const* argv, int out, int err, pid_t parent, int report)
{
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent)  // the panel ended before the line above took effect
        ::_exit(127);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction standard { };
    standard.sa_handler = SIG_DFL;
    ::sigaction(SIGPIPE, &standard, nullptr);
    ::execve(file, argv, environ);
    const int code = errno;
    [[maybe_unused]] const ssize_t written = ::write(report, &code, sizeof code);
    ::_exit(127);
}

// The process groups of the tools still running, killed when the program exits: a worker thread
// waiting for a tool does not outlive the panel's end, nor would its tool otherwise.
std::mutex live_groups_mutex;
std::set<pid_t>& live_groups()
{
    static auto* groups = new std::set<pid_t>;  // never destroyed: the exit handler reads it
    return *groups;
}

void kill_live_groups()
{
    const std::lock_guard lock(live_groups_mutex);
    for (const pid_t group : live_groups())
        ::kill(-group, SIGKILL);
}

void add_live_group(pid_t group)
{
    [[maybe_unused]] static const bool handler = std::atexit(kill_live_groups) == 0;
    const std::lock_guard lock(live_groups_mutex);
    live_groups().insert(group);
}

void remove_live_group(pid_t group)
{
    const std::lock_guard lock(live_groups_mutex);
    live_groups().erase(group);
}

int decode_status(int raw)
{
    return WIFSIGNALED(raw) ? -WTERMSIG(raw) : WEXITSTATUS(raw);
}

int poll_ms(std::chrono::milliseconds limit)
{
    return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(limit.count(), 0, 1 << 30));
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv)
{
    if (argv.empty())
        throw std::invalid_argument("empty argument vector");
    Pipe out;
    Pipe err;
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    // Resolved before the fork: the search allocates, which the child may not.
    const std::string file
        = argv[0].find('/') == std::string::npos ? find_on_path(argv[0]).value_or(std::string()) : argv[0];
    if (file.empty())
        throw ExecutableNotFound(argv[0]);
    Pipe report;
    const pid_t parent = ::getpid();
    _pid = ::fork();
    if (_pid < 0)
        throw_errno(errno, "cannot start " + argv[0]);
    if (_pid == 0)
        exec_child(file.c_str(), args.data(), out.fd[1], err.fd[1], parent, report.fd[1]);
    ::setpgid(_pid, _pid);  // also here, so that a kill right after the start reaches the group
    add_live_group(_pid);
    ::close(report.fd[1]);
    report.fd[1] = -1;
    int code = 0;
    ssize_t n = 0;
    while ((n = ::read(report.fd[0], &code, sizeof code)) < 0 && errno == EINTR) { }
    if (n == static_cast<ssize_t>(sizeof code)) {
        reap(REAP_LIMIT);
        remove_live_group(_pid);
        if (code == ENOENT)
            throw ExecutableNotFound(argv[0]);
        throw_errno(code, "cannot start " + argv[0]);
    }
    _out = out.take_read();
    _err = err.take_read();
    // Lets the waits notice the end of the child at once rather than at their next time-out.
    _pidfd = static_cast<int>(::syscall(SYS_pidfd_open, _pid, 0));
}

ChildProcess::~ChildProcess()
{
    kill();
    if (!_reaped)
        reap(REAP_LIMIT);
    remove_live_group(_pid);
    close_fd(_out);
    close_fd(_err);
    close_fd(_pidfd);
}

bool ChildProcess::wait_output(std::chrono::milliseconds limit)
{
    pollfd fds[3];
    nfds_t count = 0;
    for (int fd : { _out, _err, _reaped ? -1 : _pidfd }) {
        if (fd >= 0)
            fds[count++] = pollfd { fd, POLLIN, 0 };
    }
    if (::poll(fds, count, poll_ms(limit)) <= 0)
        return false;
    bool output = false;
    for (nfds_t i = 0; i < count; ++i) {
        if (!fds[i].revents)
            continue;
        if (fds[i].fd == _out)
            output = true;
        else if (fds[i].fd == _err)
            drain_error();
    }
    return output;
}

std::optional<std::string> ChildProcess::read_output()
{
    if (_out < 0)
        return std::nullopt;
    char buffer[READ_SIZE];
    const ssize_t n = ::read(_out, buffer, sizeof buffer);
    if (n > 0)
        return std::string(buffer, static_cast<std::size_t>(n));
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return std::string();
    close_fd(_out);
    return std::nullopt;
}

bool ChildProcess::ended()
{
    while (!_reaped) {
        int raw = 0;
        const pid_t r = ::waitpid(_pid, &raw, WNOHANG);
        if (r == 0)
            return false;
        if (r < 0 && errno == EINTR)
            continue;
        // ECHILD: someone else reaped it (or children are ignored); its status is lost.
        if (r == _pid)
            _status = decode_status(raw);
        _reaped = true;
        close_fd(_pidfd);
    }
    return true;
}

void ChildProcess::kill()
{
    // The group outlives a reaped child while anything it started still runs, and its id is not
    // handed out again before the last member ends; runs signal it right after reaping, far
    // sooner than process ids wrap around.
    ::kill(-_pid, SIGKILL);
}

bool ChildProcess::reap(std::chrono::milliseconds limit)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + limit;
    auto step = std::chrono::milliseconds(1);
    while (!ended()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        if (_pidfd >= 0) {
            pollfd fd { _pidfd, POLLIN, 0 };
            ::poll(&fd, 1, poll_ms(left));
        } else {
            std::this_thread::sleep_for(std::min(step, left));
            step = std::min(step * 2, std::chrono::milliseconds(50));
        }
    }
    return true;
}

std::string ChildProcess::take_error()
{
    drain_error();
    return std::move(_error);
}

void ChildProcess::drain_error()
{
    // Stops at a short read: the pipe was empty at that moment, so a writer that never pauses
    // cannot keep us here.
    while (_err >= 0) {
        const std::size_t before = _error.size();
        _error.resize(before + ERROR_READ_SIZE);
        const ssize_t n = ::read(_err, _error.data() + before, ERROR_READ_SIZE);
        const int code = errno;
        _error.resize(before + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
        if (n < 0 && code == EINTR)
            continue;
        if (n == 0 || (n < 0 && code != EAGAIN))
            close_fd(_err);
        if (n < static_cast<ssize_t>(ERROR_READ_SIZE))
            return;
    }
}

void ChildProcess::close_fd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

}  // namespace quillet::runner
