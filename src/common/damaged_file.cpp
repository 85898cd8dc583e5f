#include "common/damaged_file.h"

#include <chrono>
#include <string>

namespace quillet {

std::filesystem::path damaged_backup_name(const std::filesystem::path& file)
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch())
                             .count();
    std::filesystem::path backup = file;
    backup += ".corrupt." + std::to_string(seconds);
    return backup;
}

}  // namespace quillet
