/*
 * Builds the table of chat programs by laying the user's file over a shipped list. Reading and
 * parsing problems of that file arrive as one exception type, which the loader turns into a notice
 * beside the untouched defaults, so a bad file does not stop the caller.
 */
#include "im_clients/profiles/client_profiles.h"

#include <QFile>

#include <algorithm>
#include <cstdint>
#include <system_error>

#include "common/atomic_file.h"
#include "common/paths.h"
#include "im_clients/profiles/served_profiles.h"
#include "platform/platform.h"

namespace quillet::im {

namespace {

// 1 << 20 is 1048576 bytes; a file of exactly that size is still accepted.
constexpr std::uintmax_t MAX_FILE_BYTES = 1 << 20;

std::string read_user_file(const std::filesystem::path& file)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        throw ProfileError("不是普通文件");
    // With an error code, file_size reports failure as the largest uintmax_t, so a size that
    // cannot be read is refused here too.
    if (std::filesystem::file_size(file, ec) > MAX_FILE_BYTES)
        throw ProfileError("文件过大");
    try {
        return read_file(file);
    } catch (const IoError& error) {
        // The loader catches ProfileError alone, so a read failure must be converted to reach its
        // fallback.
        throw ProfileError(error.what());
    }
}

}  // namespace

const std::vector<ChatProgramProfile>& default_client_profiles()
{
    // Parsed once, on the first call; the static keeps the returned reference valid afterwards.
    static const std::vector<ChatProgramProfile> defaults = [] {
        QFile file(QStringLiteral(":/quillet/client_profiles.json"));
        file.open(QIODevice::ReadOnly);
        return parse_client_profiles(file.readAll().toStdString());
    }();
    return defaults;
}

ProfileTable load_client_profiles(const std::filesystem::path& user_file)
{
    return load_client_profiles(user_file, default_client_profiles());
}

ProfileTable load_client_profiles(
    const std::filesystem::path& user_file, const std::vector<ChatProgramProfile>& defaults)
{
    ProfileTable table { defaults, std::nullopt };
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link counts as present and is reported
    // as a problem, whereas a file that is simply absent gives the defaults silently.
    if (!std::filesystem::exists(std::filesystem::symlink_status(user_file, ec)))
        return table;
    try {
        // The whole file is parsed before the first pass, so a parse error comes before any entry
        // is merged.
        for (ChatProgramProfile& profile : parse_client_profiles(read_user_file(user_file))) {
            const auto same_id = [&](const ChatProgramProfile& p) { return p.id == profile.id; };
            const auto known = std::find_if(table.programs.begin(), table.programs.end(), same_id);
            // Replacing in place keeps the program's position in the list; new ids go to the end.
            if (known != table.programs.end())
                *known = std::move(profile);
            else
                table.programs.push_back(std::move(profile));
        }
    } catch (const ProfileError& error) {
        table.programs = defaults;
        table.problem = "聊天程序配置 " + user_file.filename().string() + " 无效（" + error.what()
            + "），已使用默认配置";
    }
    return table;
}

ProfileTable desktop_client_profiles()
{
    const std::vector<ChatProgramProfile>& shipped
        = platform::on_native_desktop() ? default_client_profiles() : served_client_profiles();
    return load_client_profiles(paths::client_profiles_file(), shipped);
}

}  // namespace quillet::im
