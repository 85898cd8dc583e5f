#include "kb/notes/note_file.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/text.h"

namespace quillet::kb {

namespace {

// Reads the `size` bytes the file had when it was stat'ed. Bytes appended later belong to a
// newer version, whose new modification time makes the next update read it again.
bool read_exactly(int fd, std::size_t size, std::string& bytes)
{
    bytes.resize(size);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, bytes.data() + done, size - done);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return true;
}

}  // namespace

std::optional<NoteFile> read_note(const VaultNote& note)
{
    const int fd = ::openat(note.folder_fd, note.name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st { };
    std::string bytes;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok)
        ok = read_exactly(fd, static_cast<std::size_t>(st.st_size), bytes);
    ::close(fd);
    if (!ok)
        return std::nullopt;
    return NoteFile { std::move(bytes), mtime_seconds(st) };
}

double mtime_seconds(const struct stat& st)
{
    return static_cast<double>(st.st_mtim.tv_sec) + static_cast<double>(st.st_mtim.tv_nsec) * 1e-9;
}

std::string file_stem(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // Leading dots belong to the name: ".md" and "..md" have no extension.
    const std::size_t first = name.find_first_not_of('.');
    const std::size_t dot = name.rfind('.');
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
        // SQLite's text functions and the full-text tokenizer end a text at NUL.
        if ((cp == 0xFFFD && pos - start == 1) || cp == 0)
            text::append_utf8(out, 0xFFFD);
        else
            out.append(bytes.substr(start, pos - start));
    }
    return out;
}

}  // namespace quillet::kb
