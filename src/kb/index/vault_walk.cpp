#include "kb/index/vault_walk.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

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

// Closes the folder on every way out, an exception from the callback included.
class OpenFolder {
public:
    explicit OpenFolder(const std::string& path) : dir_(::opendir(path.c_str())) {}
    ~OpenFolder()
    {
        if (dir_)
            ::closedir(dir_);
    }
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;

    DIR* get() const { return dir_; }

private:
    DIR* dir_;
};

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
    // An explicit stack keeps deep folder trees off the call stack.
    std::vector<std::string> pending{vault};
    while (!pending.empty()) {
        const std::string folder = std::move(pending.back());
        pending.pop_back();
        const OpenFolder dir(folder);
        if (!dir.get())
            continue;
        const int fd = ::dirfd(dir.get());
        std::vector<std::string> notes;
        std::vector<std::string> folders;
        while (const dirent* entry = ::readdir(dir.get())) {
            const char* name = entry->d_name;
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
                continue;
            const Kind kind = kind_of(fd, name, entry->d_type);
            switch (kind) {
            case Kind::Folder:
                folders.emplace_back(name);
                break;
            case Kind::File:
            case Kind::LinkedFile:
                if (std::string_view(name).ends_with(".md")
                    && (kind == Kind::File || stays_inside(root_prefix, join_path(folder, name))))
                    notes.emplace_back(name);
                break;
            case Kind::LinkedFolder:
                break;
            }
        }
        std::sort(notes.begin(), notes.end());
        std::sort(folders.begin(), folders.end(), std::greater<>());
        // One path buffer per folder, its name part replaced note by note: no allocation per note.
        std::string path = join_path(folder, "");
        const std::size_t folder_part = path.size();
        for (const std::string& name : notes) {
            path.resize(folder_part);
            path += name;
            on_note(VaultNote{path, fd, name.c_str()});
        }
        for (const std::string& name : folders)
            pending.push_back(join_path(folder, name));
    }
}

}  // namespace quillet::kb
