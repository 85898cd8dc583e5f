#include "kb/index/folder_listing.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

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
    struct stat st { };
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
        return folder ? int { '/' } : -1;
    };
    return next(a, a_folder) < next(b, b_folder);
}

struct CloseDir {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// The modification time of the note `name`, one stat relative to its open folder so that the
// kernel need not walk the whole path again.
std::optional<double> mtime_of(int folder_fd, const char* name)
{
    struct stat st { };
    if (::fstatat(folder_fd, name, &st, 0) != 0)
        return std::nullopt;
    return mtime_seconds(st);
}

}  // namespace

FolderFd::FolderFd(FolderFd&& other) noexcept
    : fd_(std::exchange(other.fd_, -1))
{
}

FolderFd& FolderFd::operator=(FolderFd&& other) noexcept
{
    std::swap(fd_, other.fd_);
    return *this;
}

bool FolderFd::open(const std::string& path)
{
    close();
    fd_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    return fd_ >= 0;
}

int FolderFd::release()
{
    return std::exchange(fd_, -1);
}

void FolderFd::close()
{
    if (fd_ >= 0)
        ::close(std::exchange(fd_, -1));
}

FolderListing list_folder(std::string path, const std::string& root_prefix)
{
    FolderListing listing;
    listing.path = std::move(path);
    FolderFd fd;
    if (!fd.open(listing.path))
        return listing;
    // The stats go through the listing's own descriptor, which closing the listing closes.
    const std::unique_ptr<DIR, CloseDir> dir(::fdopendir(fd.get()));
    if (!dir)
        return listing;
    const int folder_fd = fd.release();
    while (const dirent* entry = ::readdir(dir.get())) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        const Kind kind = kind_of(folder_fd, name, entry->d_type);
        const std::string_view view(name);
        const bool note = (kind == Kind::File || kind == Kind::LinkedFile) && view.ends_with(".md")
            && (kind == Kind::File || stays_inside(root_prefix, listing.path + name));
        if (note || kind == Kind::Folder) {
            const bool folder = kind == Kind::Folder;
            const std::optional<double> mtime = folder ? std::nullopt : mtime_of(folder_fd, name);
            listing.entries.push_back({ listing.names.size(), view.size(), folder, mtime });
            listing.names.append(view).push_back('\0');
        }
    }
    const auto earlier = [&](const ListedEntry& a, const ListedEntry& b) {
        return makes_earlier_path(listing.name(a), a.folder, listing.name(b), b.folder);
    };
    std::sort(listing.entries.begin(), listing.entries.end(), earlier);
    return listing;
}

}  // namespace quillet::kb
