/*
 * Turns a JSON table of chat programs into checked ChatProgramProfile values and lays a user's
 * table over the built-in one. Text goes through parse_client_profiles, which hands each array
 * entry to read_profile, and that fills one profile from the entry's input and read sections. Bad
 * content is reported by throwing ProfileError with text that tells where the problem sits;
 * load_client_profiles catches it for the user's file and answers with the defaults plus a notice.
 * The built-in table passes through the same parser and is kept once parsed.
 */
#include "im_clients/client_profiles.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cstdint>
#include <system_error>

#include "common/atomic_file.h"
#include "common/json.h"

namespace quillet::im {

namespace {

// Reading stops this deep: a profile is three levels, anything deeper is not a profile file.
constexpr int MAX_DEPTH = 16;
constexpr std::uintmax_t MAX_FILE_BYTES = 1 << 20;

// An absent key gives an empty list, so the caller decides whether a list is required. A key that
// is present must hold an array; null is refused, and so is an empty string inside the array.
std::vector<std::string> string_list(const Json& entry, const char* key, const std::string& where)
{
    std::vector<std::string> values;
    if (!entry.contains(key))
        return values;
    const Json& list = entry.at(key);
    if (!list.is_array())
        throw ProfileError(where + " 的 " + key + " 应为字符串列表");
    for (const Json& value : list) {
        if (!value.is_string() || value.get<std::string>().empty())
            throw ProfileError(where + " 的 " + key + " 应为非空字符串列表");
        values.push_back(value.get<std::string>());
    }
    return values;
}

double number_in(const Json& object, const char* key, double fallback, const std::string& where)
{
    if (!object.contains(key))
        return fallback;
    if (!object.at(key).is_number())
        throw ProfileError(where + " 的 " + key + " 应为数字");
    return object.at(key).get<double>();
}

// `section`: where the object sits in the entry ("input."), for the message.
std::string string_in(const Json& object, const char* key, const std::string& fallback,
    const std::string& where, const char* section = "")
{
    if (!object.contains(key))
        return fallback;
    if (!object.at(key).is_string())
        throw ProfileError(where + " 的 " + section + key + " 应为字符串");
    return object.at(key).get<std::string>();
}

// The result refers into entry or to a static empty object, so it stays valid after the call for
// as long as entry does. An absent section reads like an empty one and leaves its settings at
// their defaults.
const Json& object_in(const Json& entry, const char* key, const std::string& where)
{
    static const Json empty = Json::object();
    if (!entry.contains(key))
        return empty;
    if (!entry.at(key).is_object())
        throw ProfileError(where + " 的 " + key + " 应为对象");
    return entry.at(key);
}

void read_input(const Json& input, ChatProgramProfile& profile, const std::string& where)
{
    const std::string focus = string_in(input, "focus", "click", where, "input.");
    if (focus == "accessibility")
        profile.input_focus = InputFocus::Accessibility;
    else if (focus == "click")
        profile.input_focus = InputFocus::Click;
    else
        throw ProfileError(where + " 的 input.focus 只能是 \"click\" 或 \"accessibility\"");
    // The profile's current value is the fallback here and for x and bottom, so those defaults are
    // kept in the struct alone.
    profile.input_role = string_in(input, "role", profile.input_role, where, "input.");
    if (profile.input_role != "AXTextArea" && profile.input_role != "AXTextField")
        throw ProfileError(where + " 的 input.role 只能是 \"AXTextArea\" 或 \"AXTextField\"");
    profile.click_x = number_in(input, "x", profile.click_x, where);
    profile.click_bottom = number_in(input, "bottom", profile.click_bottom, where);
    // click_x is a fraction of the width and click_bottom a distance, so only click_x has an upper
    // limit. Both are checked even when the focus goes through accessibility.
    if (profile.click_x < 0 || profile.click_x > 1 || profile.click_bottom < 0)
        throw ProfileError(where + " 的点击位置超出窗口");
}

void read_reading(const Json& read, ChatProgramProfile& profile, const std::string& where)
{
    // Recognition is the one accepted method, so the value is checked but not stored.
    if (string_in(read, "by", "recognition", where, "read.") != "recognition")
        throw ProfileError(where + " 的 read.by 只能是 \"recognition\"");
    if (read.contains("region")) {
        const Json& region = read.at("region");
        // The array and size tests come first, so the four reads below find existing elements that
        // are numbers.
        if (!region.is_array() || region.size() != 4
            || !std::all_of(region.begin(), region.end(), [](const Json& v) { return v.is_number(); }))
            throw ProfileError(where + " 的 read.region 应为四个数字 [x, y, 宽, 高]");
        profile.read_region = { region[0].get<double>(), region[1].get<double>(), region[2].get<double>(),
            region[3].get<double>() };
        const platform::RectF& r = profile.read_region;
        // The extra 0.0001 absorbs rounding in fractions meant to add up to 1: [0.25, 0, 0.75, 1]
        // reaches 1 and passes, while [0.5, 0, 0.6, 1] reaches 1.1 and is refused.
        if (r.x < 0 || r.y < 0 || r.width <= 0 || r.height <= 0 || r.x + r.width > 1.0001
            || r.y + r.height > 1.0001)
            throw ProfileError(where + " 的 read.region 超出窗口");
    }
    if (read.contains("line")) {
        if (!read.at("line").is_string())
            throw ProfileError(where + " 的 read.line 应为正则表达式字符串");
        profile.line_pattern = read.at("line").get<std::string>();
        // Compiled here only to check it; the profile keeps the pattern's text.
        const QRegularExpression pattern(
            QString::fromStdString(profile.line_pattern), QRegularExpression::UseUnicodePropertiesOption);
        if (!pattern.isValid())
            throw ProfileError(where + " 的 read.line 不是有效的正则表达式");
        if (!pattern.namedCaptureGroups().contains(QStringLiteral("text")))
            throw ProfileError(where + " 的 read.line 需要命名分组 text");
    }
}

ChatProgramProfile read_profile(const Json& entry, std::size_t index)
{
    // Messages name the entry by its place counted from 1 (index 0 gives "第 1 项") until its id has
    // been read, and by the id from then on.
    std::string where = "第 " + std::to_string(index + 1) + " 项";
    if (!entry.is_object())
        throw ProfileError(where + " 应为对象");
    if (!entry.contains("id") || !entry.at("id").is_string() || entry.at("id").get<std::string>().empty())
        throw ProfileError(where + " 缺少 id");
    ChatProgramProfile profile;
    profile.id = entry.at("id").get<std::string>();
    where = "“" + profile.id + "”";
    profile.name = string_in(entry, "name", profile.id, where);
    profile.process_names = string_list(entry, "process_names", where);
    profile.window_classes = string_list(entry, "window_classes", where);
    if (profile.process_names.empty() && profile.window_classes.empty())
        throw ProfileError(where + " 需要 process_names 或 window_classes");
    read_input(object_in(entry, "input", where), profile, where);
    read_reading(object_in(entry, "read", where), profile, where);
    return profile;
}

std::string read_user_file(const std::filesystem::path& file)
{
    std::error_code ec;
    // This test follows links, so a link to a regular file is accepted. A directory or a pipe is
    // refused before the read, which could block on a pipe.
    if (!std::filesystem::is_regular_file(file, ec))
        throw ProfileError("不是普通文件");
    // If the size cannot be read, file_size returns the largest uintmax_t, so the file is refused
    // here as well.
    if (std::filesystem::file_size(file, ec) > MAX_FILE_BYTES)
        throw ProfileError("文件过大");
    try {
        return read_file(file);
    } catch (const IoError& error) {
        // Rethrown as ProfileError because that is the one type load_client_profiles catches to
        // fall back to the defaults.
        throw ProfileError(error.what());
    }
}

}  // namespace

std::vector<ChatProgramProfile> parse_client_profiles(std::string_view text)
{
    Json document;
    try {
        bool too_deep = false;
        // The callback sees every nesting step, so a hostile file is refused before it is built.
        document = Json::parse(text, [&](int level, Json::parse_event_t, Json&) {
            // Returning false makes the parser drop a value, not stop. The flag therefore stays
            // set once raised, and the check after the parse refuses the whole document instead of
            // accepting one with pieces left out.
            too_deep = too_deep || level > MAX_DEPTH;
            return !too_deep;
        });
        if (too_deep)
            throw ProfileError("嵌套过深");
    } catch (const Json::exception&) {
        throw ProfileError("不是有效的 JSON");
    }
    if (!document.is_object() || !document.contains("programs") || !document.at("programs").is_array())
        throw ProfileError("缺少 programs 列表");
    std::vector<ChatProgramProfile> profiles;
    const Json& programs = document.at("programs");
    for (std::size_t i = 0; i < programs.size(); ++i) {
        ChatProgramProfile profile = read_profile(programs[i], i);
        const auto same_id = [&](const ChatProgramProfile& p) { return p.id == profile.id; };
        // Within one file a repeated id is an error; only between the user's file and the defaults
        // does the same id mean replacement. The merge can thus rely on each user entry having its
        // own id.
        if (std::any_of(profiles.begin(), profiles.end(), same_id))
            throw ProfileError("id “" + profile.id + "” 重复");
        profiles.push_back(std::move(profile));
    }
    return profiles;
}

const std::vector<ChatProgramProfile>& default_client_profiles()
{
    // Parsed on the first call and shared by reference afterwards; the language makes this
    // initialisation run once even when threads race to it.
    static const std::vector<ChatProgramProfile> defaults = [] {
        QFile file(QStringLiteral(":/quillet/client_profiles.json"));
        file.open(QIODevice::ReadOnly);
        return parse_client_profiles(file.readAll().toStdString());
    }();
    return defaults;
}

ProfileTable load_client_profiles(const std::filesystem::path& user_file)
{
    ProfileTable table { default_client_profiles(), std::nullopt };
    std::error_code ec;
    // A missing file is the normal case and gives the defaults without a notice. symlink_status
    // does not follow the link, so a dangling one counts as present and ends in a notice from
    // read_user_file's refusal.
    if (!std::filesystem::exists(std::filesystem::symlink_status(user_file, ec)))
        return table;
    try {
        // The whole file is parsed before the first profile is merged, so one bad entry anywhere
        // rejects all of them and no partial merge can result.
        for (ChatProgramProfile& profile : parse_client_profiles(read_user_file(user_file))) {
            const auto same_id = [&](const ChatProgramProfile& p) { return p.id == profile.id; };
            const auto known = std::find_if(table.programs.begin(), table.programs.end(), same_id);
            // Replacement is of the whole profile, not field by field: a setting the user's entry
            // omits takes the struct's default, not the shipped entry's value. The replaced
            // program keeps its place in the list, and new ones go to the end.
            if (known != table.programs.end())
                *known = std::move(profile);
            else
                table.programs.push_back(std::move(profile));
        }
    } catch (const ProfileError& error) {
        table.programs = default_client_profiles();
        table.problem = "聊天程序配置 " + user_file.filename().string() + " 无效（" + error.what()
            + "），已使用默认配置";
    }
    return table;
}

}  // namespace quillet::im
