#include "common/runtime_folder.h"

#include <cstdio>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace quillet::paths {

RuntimeFolder runtime_folder()
{
    const char* value = std::getenv("XDG_RUNTIME_DIR");
    if (!value || !*value)
        return { {}, "XDG_RUNTIME_DIR 未设置" };
    const std::filesystem::path folder(value);
    const std::string named = "运行时文件夹 " + folder.string();
    struct stat status { };
    if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return { folder, named + " 不存在或不是文件夹" };
    if (status.st_uid != ::getuid())
        return { folder, named + " 不属于当前用户" };
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
        return { folder, named + " 的权限为 " + mode + "，应只有当前用户可以进入（0700）" };
    }
    return { folder, {} };
}

std::string display_key()
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        display = std::getenv("WAYLAND_DISPLAY");
    const std::string name = display && *display ? display : "none";
    std::string key;
    for (const unsigned char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '.' || c == '-';
        if (plain) {
            key += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "_%02X", c);
            key += escaped;
        }
    }
    return key;
}

}  // namespace quillet::paths
