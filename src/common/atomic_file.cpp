#include "common/atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillet {

namespace {

// The error code arrives by value, so building the message here cannot overwrite it before
// strerror reads it.
[[noreturn]] void fail(const std::string& what, const std::filesystem::path& path, int err)
{
    throw IoError(what + " " + path.string() + ": " + std::strerror(err));
}

// Closes the descriptor on every path out of the writer.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd)
        : fd_(fd)
    {
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    int release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

void write_all(int fd, std::string_view bytes, const std::filesystem::path& path)
{
    while (!bytes.empty()) {
        // A write may take only part of the bytes: if 4 of 10 are accepted, the next round offers
        // the remaining 6.
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail("cannot write", path, errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Makes the rename itself durable; a folder that cannot be synced is not an error.
void sync_folder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

void write_file_atomic(const std::filesystem::path& path, std::string_view bytes)
{
    const std::filesystem::path folder = path.parent_path();
    if (!folder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec)
            throw IoError("cannot create folder " + folder.string() + ": " + ec.message());
    }

    std::filesystem::path tmp = path;
    tmp += ".tmp";
    FileDescriptor fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (fd.get() < 0)
        fail("cannot open", tmp, errno);
    try {
        write_all(fd.get(), bytes, tmp);
        if (::fsync(fd.get()) != 0)
            fail("cannot flush", tmp, errno);
        if (::close(fd.release()) != 0)
            fail("cannot close", tmp, errno);
        if (::rename(tmp.c_str(), path.c_str()) != 0)
            fail("cannot replace", path, errno);
    } catch (const IoError&) {
        // A partial temporary file would only hold space on a disk that may be full.
        ::unlink(tmp.c_str());
        throw;
    }
    sync_folder(folder);
}

void write_json_atomic(const std::filesystem::path& path, const Json& value)
{
    write_file_atomic(path, dump_pretty(value));
}

std::string read_file(const std::filesystem::path& path)
{
    // Non-blocking so that opening a FIFO returns at once; fstat then turns it away, since a
    // read from it may never end.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0)
        fail("cannot open", path, errno);
    struct stat status { };
    if (::fstat(fd.get(), &status) != 0)
        fail("cannot read", path, errno);
    if (!S_ISREG(status.st_mode))
        throw IoError("cannot read " + path.string() + ": not a regular file");
    std::string bytes;
    char chunk[65536];
    for (;;) {
        // Reads on to end of file instead of relying on the size from fstat, which can change
        // meanwhile.
        const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
        if (n == 0)
            return bytes;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail("cannot read", path, errno);
        }
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
}

std::optional<std::vector<std::string>> list_folder(const std::filesystem::path& path)
{
    std::error_code error;
    std::vector<std::string> names;
    // An error in mid-listing also ends the loop, and the names gathered so far are then
    // discarded.
    for (std::filesystem::directory_iterator it(path, error), end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().string());
    if (error)
        return std::nullopt;
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace quillet
