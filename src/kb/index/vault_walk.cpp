#include "kb/index/vault_walk.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kb/notes/note_file.h"

namespace quillet::kb {

namespace {

// Classifies like a walk that does not follow links: a link to a folder is neither a note nor
// descended into; a broken link or a link to a file counts as a file.
enum class Kind { File, LinkedFile, Folder, LinkedFolder };

Kind kind_of(int folder_fd, const char* name, unsigned char d_type)
{
    if (d_type == DT_DIR)
        return Kind::Folder;
    if (d_type != DT_LNK && d_type != DT_UNKNOWN)
        return Kind::File;
    struct stat st {};
    if (d_type == DT_UNKNOWN) {
        if (::fstatat(folder_fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            return Kind::File;
        if (!S_ISLNK(st.st_mode))
            return S_ISDIR(st.st_mode) ? Kind::Folder : Kind::File;
    }
    const bool to_folder = ::fstatat(folder_fd, name, &st, 0) == 0 && S_ISDIR(st.st_mode);
    return to_folder ? Kind::LinkedFolder : Kind::LinkedFile;
}

// A link is a note only when it leads to a file inside the vault: a "*.md" link to a system
// file must not reach the index and the AI tool. A broken link stays a note, which cannot be
// read, as before.
bool stays_inside(const std::string& root_prefix, const std::string& link)
{
    char real[PATH_MAX];
    return ::realpath(link.c_str(), real) == nullptr || std::string_view(real).starts_with(root_prefix);
}

// An open folder, closed on every way out, an exception from the callback included.
class FolderFd {
public:
    FolderFd() = default;
    FolderFd(FolderFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FolderFd& operator=(FolderFd&& other) noexcept
    {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~FolderFd() { close(); }

    // Opens `path` itself, never a link that took its place since it was listed.
    bool open(const std::string& path)
    {
        close();
        fd_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        return fd_ >= 0;
    }
    void close()
    {
        if (fd_ >= 0)
            ::close(std::exchange(fd_, -1));
    }
    int get() const { return fd_; }

private:
    int fd_ = -1;
};

struct Entry {
    std::size_t offset;  // of the name in Folder::names
    std::size_t size;
    bool folder;
};

// One folder being walked: its notes and subfolders, their names in one buffer, sorted in the
// order of the paths they make.
struct Folder {
    std::string path;  // ends in "/"
    std::string names;  // every name followed by a NUL
    std::vector<Entry> entries;
    std::size_t next = 0;
    FolderFd fd;  // open while its notes are visited; closed while a subfolder is walked

    std::string_view name(const Entry& entry) const { return {names.data() + entry.offset, entry.size}; }
};

// Whether the path that `a` makes sorts before the one `b` makes, byte by byte: a folder's
// name counts as followed by "/", which no name holds, so "a.md" < "a/b.md" < "a0.md".
bool makes_earlier_path(std::string_view a, bool a_folder, std::string_view b, bool b_folder)
{
    const std::size_t common = std::min(a.size(), b.size());
    if (const int order = std::memcmp(a.data(), b.data(), common); order != 0)
        return order < 0;
    // One name begins the other; two entries of one folder never share a name.
    const auto next = [common](std::string_view name, bool folder) {
        if (name.size() > common)
            return static_cast<int>(static_cast<unsigned char>(name[common]));
        return folder ? int{'/'} : -1;
    };
    return next(a, a_folder) < next(b, b_folder);
}

// Lists a folder's notes and subfolders; an empty list when it cannot be opened.
Folder list_folder(std::string path, const std::string& root_prefix)
{
    Folder folder;
    folder.path = std::move(path);
    if (!folder.fd.open(folder.path))
        return folder;
    // The listing reads through a copy of the descriptor, which the folder keeps for its notes.
    const int listing_fd = ::fcntl(folder.fd.get(), F_DUPFD_CLOEXEC, 0);
    DIR* dir = listing_fd >= 0 ? ::fdopendir(listing_fd) : nullptr;
    if (!dir) {
        if (listing_fd >= 0)
            ::close(listing_fd);
        return folder;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        const Kind kind = kind_of(folder.fd.get(), name, entry->d_type);
        const std::string_view view(name);
        const bool note = (kind == Kind::File || kind == Kind::LinkedFile) && view.ends_with(".md")
                          && (kind == Kind::File || stays_inside(root_prefix, folder.path + name));
        if (note || kind == Kind::Folder) {
            folder.entries.push_back({folder.names.size(), view.size(), kind == Kind::Folder});
            folder.names.append(view).push_back('\0');
        }
    }
    ::closedir(dir);
    std::sort(folder.entries.begin(), folder.entries.end(), [&](const Entry& a, const Entry& b) {
        return makes_earlier_path(folder.name(a), a.folder, folder.name(b), b.folder);
    });
    return folder;
}

}  // namespace

std::optional<double> VaultNote::mtime() const
{
    struct stat st {};
    if (::fstatat(folder_fd, name, &st, 0) != 0)
        return std::nullopt;
    return mtime_seconds(st);
}

std::string join_path(const std::string& base, const std::string& name)
{
    if (base.empty() || base.ends_with('/'))
        return base + name;
    return base + '/' + name;
}

void walk_vault(const std::string& vault, const std::function<void(const VaultNote& note)>& on_note)
{
    const std::string root_prefix = join_path(vault, "");
    // An explicit stack keeps deep folder trees off the call stack; only the folder on top is
    // open, so depth costs no file descriptors.
    std::vector<Folder> stack;
    stack.push_back(list_folder(root_prefix, root_prefix));
    // One path buffer for every note: no allocation per note.
    std::string path;
    while (!stack.empty()) {
        Folder& folder = stack.back();
        if (folder.next == folder.entries.size()) {
            stack.pop_back();
            continue;
        }
        const Entry& entry = folder.entries[folder.next++];
        path.assign(folder.path).append(folder.name(entry));
        if (entry.folder) {
            folder.fd.close();
            path.push_back('/');
            stack.push_back(list_folder(path, root_prefix));
            continue;
        }
        // Back from a subfolder: the folder is opened again for the notes that sort after it.
        if (folder.fd.get() < 0 && !folder.fd.open(folder.path))
            continue;
        on_note(VaultNote{path, folder.fd.get(), folder.names.data() + entry.offset});
    }
}

}  // namespace quillet::kb
