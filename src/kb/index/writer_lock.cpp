#include "kb/index/writer_lock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "common/atomic_file.h"
#include "common/private_files.h"

namespace quillet::kb {

WriterLock::WriterLock(const std::string& db_path)
{
    // A file of its own: SQLite's locks on the database are fcntl locks, which a process does
    // not wait for, and the file stays so that two waiters never lock different files.
    const std::string path = db_path + ".lock";
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0)
        throw IoError("cannot open " + path + ": " + std::strerror(errno));
    make_private(path);
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno != EINTR) {
            const int error = errno;
            ::close(fd_);
            throw IoError("cannot lock " + path + ": " + std::strerror(error));
        }
    }
}

WriterLock::~WriterLock()
{
    ::close(fd_);  // releases the lock
}

}  // namespace quillet::kb
