#include "kb/kb_writer.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

#include "common/atomic_file.h"
#include "common/clock.h"
#include "common/text.h"
#include "kb/index_refresh.h"
#include "kb/vault_walk.h"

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
           "title: " + yaml_str(entry.title) + "\n"
           "date: " + entry.date + "\n"
           "tags: " + tags_list(entry.tags) + "\n"
           "source: " + yaml_str(entry.source) + "\n"
           "---\n"
           "\n"
           "## 适用场景\n" + entry.scenario + "\n"
           "\n"
           "## 标准回复\n" + entry.reply + "\n";
}

// Hours, minutes, seconds and milliseconds of the local time: "HHMMSSmmm".
std::string time_suffix()
{
    return clock::now().toString(QStringLiteral("HHmmsszzz")).toStdString();
}

// Creates the file exclusively, so that nothing in the way, not even a dangling link, is
// overwritten; the next name is tried instead.
int create_new(const std::string& folder, const std::string& base, std::string& path)
{
    path = join_path(folder, base + ".md");
    for (;;) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST)
            throw IoError("cannot create " + path + ": " + std::strerror(errno));
        path = join_path(folder, base + "-" + time_suffix() + ".md");
    }
}

void write_note(int fd, const std::string& path, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            ::unlink(path.c_str());  // a half-written note would be indexed as if whole
            throw IoError("cannot write " + path + ": " + std::strerror(err));
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    if (::close(fd) != 0)
        throw IoError("cannot close " + path + ": " + std::strerror(errno));
}

}  // namespace

std::string sanitize_filename(std::string_view name)
{
    std::string kept;
    for (const char c : name) {
        if (std::string_view("\\/:*?\"<>|\n\r").find(c) == std::string_view::npos)
            kept += c;
    }
    kept = text::trim(kept);
    return kept.empty() ? "untitled" : kept;
}

std::string yaml_str(std::string_view value)
{
    return quoted(value, false);
}

std::string save_to_vault(const KBEntry& entry, const std::string& vault_path, const std::string& db_path)
{
    const std::string folder = join_path(vault_path, NOTES_FOLDER);
    fs::create_directories(folder);
    std::string path;
    const int fd = create_new(folder, entry.date + "-" + sanitize_filename(entry.title), path);
    write_note(fd, path, note_text(entry));
    start_background_update(vault_path, db_path);
    return fs::absolute(path).lexically_normal().string();
}

}  // namespace quillet::kb
