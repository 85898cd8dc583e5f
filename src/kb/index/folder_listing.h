// One folder of a vault as the walk sees it: its notes, each with its modification time, and
// its subfolders, sorted in the order of the paths they make.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillet::kb {

// An open folder, closed on every way out.
class FolderFd {
public:
    FolderFd() = default;
    FolderFd(FolderFd&& other) noexcept;
    FolderFd& operator=(FolderFd&& other) noexcept;
    ~FolderFd() { close(); }

    // Opens `path` itself, never a link that took its place since it was listed.
    bool open(const std::string& path);
    void close();
    // Hands the descriptor over to the caller, who closes it.
    int release();
    int get() const { return fd_; }

private:
    int fd_ = -1;
};

struct ListedEntry {
    std::size_t offset;  // of the name in FolderListing::names
    std::size_t size;
    bool folder;
    // A note's modification time as the index stores it, or nullopt when it cannot be read: a
    // broken link, a loop of links, an entry the folder's permissions hide.
    std::optional<double> mtime;
};

struct FolderListing {
    std::string path;  // ends in "/"
    std::string names;  // every name followed by a NUL
    std::vector<ListedEntry> entries;

    std::string_view name(const ListedEntry& entry) const { return { c_name(entry), entry.size }; }
    const char* c_name(const ListedEntry& entry) const { return names.data() + entry.offset; }
};

// Lists the folder at `path` (ending in "/") of the vault at `root_prefix` (ending in "/" too):
// every non-folder entry named "*.md" and every real subfolder; links to folders are left out,
// and so are links to files outside the vault. The folder is open only while it is listed; an
// empty listing when it cannot be opened.
FolderListing list_folder(std::string path, const std::string& root_prefix);

}  // namespace quillet::kb
