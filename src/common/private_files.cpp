#include "common/private_files.h"

#include <sys/stat.h>

#include "common/atomic_file.h"

namespace quillet {

void make_private_folder(const std::filesystem::path& folder)
{
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec)
        throw IoError("cannot create folder " + folder.string() + ": " + ec.message());
    make_private(folder);
}

void make_private(const std::filesystem::path& path)
{
    struct stat status { };
    // A link's target may be anything of anyone's: only what is ours by name is changed.
    if (::lstat(path.c_str(), &status) != 0 || S_ISLNK(status.st_mode))
        return;
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        ::chmod(path.c_str(), status.st_mode & ~(S_IRWXG | S_IRWXO) & 07777);
}

}  // namespace quillet
