#include "kb/notes/kb_writer.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/atomic_file.h"
#include "common/clock.h"
#include "common/text.h"
#include "kb/index/index_refresh.h"
#include "kb/index/vault_walk.h"

namespace quillet::kb {

namespace fs = std::filesystem;

namespace {

// A YAML double-quoted scalar kept on one line, so that the line-based reader sees every key.
// In list items quotes of either kind are written as hex escapes: the reader ends an item at
// any quote, escaped or not.
std::string quoted(std::string_view value, bool in_list)
{
    std::string out = "\"";
    for (const char c : value) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '"':
            out += in_list ? "\\x22" : "\\\"";
            break;
        case '\'':
            out += in_list ? "\\x27" : "'";
            break;
        default:
            out += c;
        }
    }
    return out + '"';
}

std::string tags_list(const std::vector<std::string>& tags)
{
    std::string list = "[";
    for (std::size_t i = 0; i < tags.size(); ++i)
        list += (i ? ", " : "") + quoted(tags[i], true);
    return list + "]";
}

std::string note_text(const KBEntry& entry)
{
    return "---\n"
           "title: "
        + yaml_str(entry.title)
        + "\n"
          "date: "
        + entry.date
        + "\n"
          "tags: "
        + tags_list(entry.tags)
        + "\n"
          "source: "
        + yaml_str(entry.source)
        + "\n"
          "---\n"
          "\n"
          "## 适用场景\n"
        + entry.scenario
        + "\n"
          "\n"
          "## 标准回复\n"
        + entry.reply + "\n";
}

// Hours, minutes, seconds and milliseconds of the local time: "HHMMSSmmm".
std::string time_suffix()
{
    return clock::now().toString(QStringLiteral("HHmmsszzz")).toStdString();
}

// Every candidate name is tried at most this often: a name that stays taken (a clock that does
// not move) ends in an error instead of holding the interface thread.
constexpr int MAX_NAME_TRIES = 1000;

// Gives the written note its name inside the open folder without replacing anything in the way,
// not even a dangling link: a taken name makes the next name be tried.
std::string link_new(
    int folder_fd, const std::string& folder, const std::string& base, const std::string& from)
{
    std::string name = base + ".md";
    for (int tries = 0; tries < MAX_NAME_TRIES; ++tries) {
        const std::string path = join_path(folder, name);
        if (::linkat(AT_FDCWD, from.c_str(), folder_fd, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return path;
        if (errno != EEXIST)
            throw IoError("cannot create " + path + ": " + std::strerror(errno));
        name = base + "-" + time_suffix() + ".md";
    }
    throw std::runtime_error("找不到可用的文件名：" + join_path(folder, base) + "-*.md 已试 "
        + std::to_string(MAX_NAME_TRIES) + " 次");
}

bool same_file(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Opens the notes folder, creating it when missing, and refuses one that a link leads out of
// the vault: a note must never land where the index and the agent do not look.
int open_notes_folder(const std::string& vault_path, const std::string& folder)
{
    fs::create_directories(folder);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throw IoError("cannot open " + folder + ": " + std::strerror(errno));
    // The folder opened is compared with the one its real path names, so that a link swapped in
    // after the check cannot send the note elsewhere.
    std::error_code ec;
    const std::string vault = fs::canonical(vault_path, ec).string();
    const std::string real = ec ? std::string() : fs::canonical(folder, ec).string();
    struct stat opened { };
    struct stat named { };
    const bool inside = !ec && real.starts_with(join_path(vault, "")) && ::fstat(fd, &opened) == 0
        && ::stat(real.c_str(), &named) == 0 && same_file(opened, named);
    if (!inside) {
        ::close(fd);
        throw IoError("文件夹“" + std::string(NOTES_FOLDER) + "”指向知识库目录之外（"
            + (real.empty() ? folder : real) + "），已拒绝写入");
    }
    return fd;
}

// What a file name cannot hold: path and shell characters, and control characters (C0 with
// NUL and line breaks, DEL, C1, the line and paragraph separators). A NUL would end the name
// the system sees, so the name written would not be the name asked for.
bool kept_in_name(char32_t cp)
{
    if (cp < 0x80 && std::string_view("\\/:*?\"<>|").find(static_cast<char>(cp)) != std::string_view::npos)
        return false;
    return cp >= 0x20 && !(cp >= 0x7F && cp <= 0x9F) && cp != 0x2028 && cp != 0x2029;
}

// The text with every character a file name cannot hold removed, bytes that are not UTF-8 too.
std::string name_part(std::string_view text)
{
    std::string kept;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        const char32_t cp = text::decode_at(text, pos);
        const bool undecodable = cp == 0xFFFD && pos - start == 1;
        if (!undecodable && kept_in_name(cp))
            kept.append(text.substr(start, pos - start));
    }
    return kept;
}

// A note that has no name yet, written whole and synced before it gets one, so that no end of the
// program leaves an empty or half-written note to be indexed. Where the file system has no
// unnamed files, a temporary name that the index never reads stands in until the link.
class UnnamedNote {
public:
    UnnamedNote(int folder_fd, const std::string& folder)
        : folder_fd_(folder_fd)
    {
        fd_ = ::openat(folder_fd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
        if (fd_ < 0) {
            temp_name_ = ".note-" + std::to_string(::getpid()) + "-" + time_suffix() + ".tmp";
            fd_ = ::openat(
                folder_fd, temp_name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
            link_from_ = join_path(folder, temp_name_);
        } else {
            link_from_ = "/proc/self/fd/" + std::to_string(fd_);
        }
        if (fd_ < 0)
            throw IoError("cannot create a note in " + folder + ": " + std::strerror(errno));
    }
    ~UnnamedNote()
    {
        ::close(fd_);
        if (!temp_name_.empty())
            ::unlinkat(folder_fd_, temp_name_.c_str(), 0);
    }
    UnnamedNote(const UnnamedNote&) = delete;
    UnnamedNote& operator=(const UnnamedNote&) = delete;

    void write(std::string_view bytes, const std::string& folder) const
    {
        while (!bytes.empty()) {
            const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                throw IoError("cannot write a note in " + folder + ": " + std::strerror(errno));
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        if (::fsync(fd_) != 0)
            throw IoError("cannot flush a note in " + folder + ": " + std::strerror(errno));
    }

    const std::string& link_from() const { return link_from_; }

private:
    int folder_fd_;
    int fd_ = -1;
    std::string temp_name_;
    std::string link_from_;
};

}  // namespace

std::string sanitize_filename(std::string_view name)
{
    const std::string kept = text::trim(name_part(name));
    return kept.empty() ? "untitled" : kept;
}

std::string yaml_str(std::string_view value)
{
    return quoted(value, false);
}

std::string save_to_vault(const KBEntry& entry, const std::string& vault_path, const std::string& db_path)
{
    const std::string folder = join_path(vault_path, NOTES_FOLDER);
    const int folder_fd = open_notes_folder(vault_path, folder);
    std::string path;
    try {
        const UnnamedNote note(folder_fd, folder);
        note.write(note_text(entry), folder);
        // The date is the caller's text as well: it must not add a folder to the name either.
        const std::string base = name_part(entry.date) + "-" + sanitize_filename(entry.title);
        path = link_new(folder_fd, folder, base, note.link_from());
        ::fsync(folder_fd);  // the name itself survives a crash
    } catch (...) {
        ::close(folder_fd);
        throw;
    }
    ::close(folder_fd);
    start_background_update(vault_path, db_path);
    return fs::absolute(path).lexically_normal().string();
}

}  // namespace quillet::kb
