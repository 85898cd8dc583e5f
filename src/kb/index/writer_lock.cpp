#include "kb/index/writer_lock.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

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
    if (fd_ < 0) {
        const int error = errno;
        // A database path of the agent's into a folder that is not there: that is what to say.
        const std::filesystem::path folder = std::filesystem::path(path).parent_path();
        std::error_code ec;
        if (error == ENOENT && !folder.empty() && !std::filesystem::is_directory(folder, ec))
            throw IoError("数据库所在的文件夹不存在: " + folder.string());
        throw IoError("cannot open " + path + ": " + std::strerror(error));
    }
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
