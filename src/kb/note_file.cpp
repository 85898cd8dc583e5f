/*
 * Reads a note's bytes and modification time, and derives clean UTF-8 text from paths and
 * contents. read_note opens the file once and takes both type and time from that descriptor, so
 * they describe the file actually read. It reports failure as nullopt, whereas modification_time
 * throws.
 */
#include "kb/note_file.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/atomic_file.h"
#include "common/text.h"

namespace quillet::kb {

namespace {

// A double near 1.7e9 resolves about 0.24 microseconds, so nanoseconds are rounded. Both callers
// share this conversion, which keeps equal times equal.
double seconds_of(const struct stat& st)
{
    return static_cast<double>(st.st_mtim.tv_sec) + static_cast<double>(st.st_mtim.tv_nsec) * 1e-9;
}

// Reads to end of file, retrying interrupted reads. On false, bytes may hold a partial result.
bool read_all(int fd, std::string& bytes)
{
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
}

}  // namespace

std::optional<NoteFile> read_note(const std::string& path)
{
    // O_NONBLOCK keeps the open from waiting on a pipe without a writer; the S_ISREG test then
    // rejects it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    std::string bytes;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        // The size is only a capacity hint; read_all decides the real length.
        bytes.reserve(static_cast<std::size_t>(st.st_size));
        ok = read_all(fd, bytes);
    }
    ::close(fd);
    if (!ok)
        return std::nullopt;
    return NoteFile{std::move(bytes), seconds_of(st)};
}

double modification_time(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        throw IoError("cannot stat " + path + ": " + std::strerror(errno));
    return seconds_of(st);
}

std::string file_stem(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // Leading dots belong to the name: ".md" and "..md" have no extension.
    const std::size_t first = name.find_first_not_of('.');
    const std::size_t dot = name.rfind('.');
    // For ".a.md" first is 1 and dot is 2, giving ".a"; for "..md" dot is 1 and first is 2, so
    // nothing is cut.
    if (first != std::string_view::npos && dot != std::string_view::npos && dot > first)
        name = name.substr(0, dot);
    return to_valid_utf8(name);
}

std::string to_valid_utf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t pos = 0; pos < bytes.size();) {
        const std::size_t start = pos;
        const char32_t cp = text::decode_at(bytes, pos);
        // A one-byte step marks an undecodable byte. A genuine U+FFFD takes three bytes and is
        // copied as it stands.
        if (cp == 0xFFFD && pos - start == 1)
            text::append_utf8(out, cp);
        else
            out.append(bytes.substr(start, pos - start));
    }
    return out;
}

}  // namespace quillet::kb
