#include "kb/vault_walk.h"

#include <algorithm>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

namespace quillet::kb {

namespace {

struct Listing {
    std::vector<std::string> notes;
    std::vector<std::string> folders;
};

bool is_note_name(const std::string& name)
{
    return name.ends_with(".md");
}

// Classifies like a walk that does not follow links: a link to a folder is neither a note nor
// descended into; a broken link or a link to a file counts as a file.
enum class Kind { File, Folder, LinkedFolder };

Kind kind_of(const std::string& path, unsigned char d_type)
{
    if (d_type == DT_DIR)
        return Kind::Folder;
    if (d_type != DT_LNK && d_type != DT_UNKNOWN)
        return Kind::File;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return Kind::File;
    if (d_type == DT_LNK || (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)))
        return Kind::LinkedFolder;
    return Kind::Folder;
}

Listing list_folder(const std::string& folder)
{
    Listing listing;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return listing;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string path = join_path(folder, name);
        switch (kind_of(path, entry->d_type)) {
        case Kind::Folder:
            listing.folders.push_back(path);
            break;
        case Kind::File:
            if (is_note_name(name))
                listing.notes.push_back(path);
            break;
        case Kind::LinkedFolder:
            break;
        }
    }
    ::closedir(dir);
    std::sort(listing.notes.begin(), listing.notes.end());
    std::sort(listing.folders.begin(), listing.folders.end());
    return listing;
}

}  // namespace

std::string join_path(const std::string& base, const std::string& name)
{
    if (base.empty() || base.ends_with('/'))
        return base + name;
    return base + '/' + name;
}

void walk_vault(const std::string& vault, const std::function<void(const std::string& path)>& on_note)
{
    // An explicit stack keeps deep folder trees off the call stack.
    std::vector<std::string> pending{vault};
    while (!pending.empty()) {
        const std::string folder = std::move(pending.back());
        pending.pop_back();
        Listing listing = list_folder(folder);
        for (const std::string& note : listing.notes)
            on_note(note);
        pending.insert(pending.end(), std::make_move_iterator(listing.folders.rbegin()),
                       std::make_move_iterator(listing.folders.rend()));
    }
}

}  // namespace quillet::kb
