#include <QRegularExpression>

#include <algorithm>

#include "common/json.h"
#include "im_clients/profiles/client_profiles.h"

namespace quillet::im {

namespace {

// Reading stops this deep: a profile is three levels, anything deeper is not a profile file.
constexpr int MAX_DEPTH = 16;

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

int depth_in(const Json& object, const char* key, int fallback, const std::string& where)
{
    if (!object.contains(key))
        return fallback;
    const Json& value = object.at(key);
    if (!value.is_number_integer() || value.get<int>() < 0 || value.get<int>() > 100)
        throw ProfileError(where + " 的 " + key + " 应为 0 到 100 的整数");
    return value.get<int>();
}

template <typename T> T value_in(const Json& object, const char* key, T fallback, const std::string& where)
{
    if (!object.contains(key))
        return fallback;
    try {
        return object.at(key).get<T>();
    } catch (const Json::exception&) {
        throw ProfileError(where + " 的 " + key + " 类型不对");
    }
}

const Json& object_in(const Json& entry, const char* key, const std::string& where)
{
    static const Json empty = Json::object();
    if (!entry.contains(key))
        return empty;
    if (!entry.at(key).is_object())
        throw ProfileError(where + " 的 " + key + " 应为对象");
    return entry.at(key);
}

void read_accessibility_input(const Json& input, ChatProgramProfile& profile, const std::string& where)
{
    const std::string search = value_in(input, "search", std::string("lowest"), where);
    if (search == "lowest") {
        profile.input_search = InputSearch::Lowest;
        return;
    }
    if (search != "shallowest")
        throw ProfileError(where + " 的 input.search 只能是 \"lowest\" 或 \"shallowest\"");
    if (profile.input.role != "AXTextArea")
        throw ProfileError(where + " 的 input.search 为 \"shallowest\" 时 input.role 只能是 \"AXTextArea\"");
    profile.input_search = InputSearch::Shallowest;
    profile.input.root = value_in(input, "root", std::string("window"), where);
    if (profile.input.root != "window" && profile.input.root != "app")
        throw ProfileError(where + " 的 input.root 只能是 \"window\" 或 \"app\"");
    profile.input.max_depth = depth_in(input, "max_depth", 10, where);
    profile.input.allow_with_value = value_in(input, "allow_with_value", false, where);
}

void read_input(const Json& input, ChatProgramProfile& profile, const std::string& where)
{
    const std::string focus = value_in(input, "focus", std::string("click"), where);
    if (focus == "accessibility")
        profile.input_focus = InputFocus::Accessibility;
    else if (focus == "click")
        profile.input_focus = InputFocus::Click;
    else
        throw ProfileError(where + " 的 input.focus 只能是 \"click\" 或 \"accessibility\"");
    profile.input.role = value_in(input, "role", profile.input.role, where);
    if (profile.input.role != "AXTextArea" && profile.input.role != "AXTextField")
        throw ProfileError(where + " 的 input.role 只能是 \"AXTextArea\" 或 \"AXTextField\"");
    if (profile.input_focus == InputFocus::Accessibility)
        read_accessibility_input(input, profile, where);
    profile.click_x = number_in(input, "x", profile.click_x, where);
    profile.click_bottom = number_in(input, "bottom", profile.click_bottom, where);
    if (profile.click_x < 0 || profile.click_x > 1 || profile.click_bottom < 0)
        throw ProfileError(where + " 的点击位置超出窗口");
    const std::string window = value_in(input, "window", std::string("screen"), where);
    if (window != "screen" && window != "accessibility")
        throw ProfileError(where + " 的 input.window 只能是 \"screen\" 或 \"accessibility\"");
    profile.click_window = window == "screen" ? ClickWindow::Screen : ClickWindow::Accessibility;
    profile.input_missing = value_in(input, "missing", std::string(), where);
    profile.input_unreachable = value_in(input, "unreachable", std::string(), where);
}

std::optional<platform::RectF> region_in(
    const Json& object, const char* key, const std::string& label, const std::string& where);

void read_recognition(const Json& read, ChatProgramProfile& profile, const std::string& where)
{
    if (const auto region = region_in(read, "region", "read.region", where))
        profile.read_region = *region;
    if (read.contains("line")) {
        if (!read.at("line").is_string())
            throw ProfileError(where + " 的 read.line 应为正则表达式字符串");
        profile.line_pattern = read.at("line").get<std::string>();
        const QRegularExpression pattern(
            QString::fromStdString(profile.line_pattern), QRegularExpression::UseUnicodePropertiesOption);
        if (!pattern.isValid())
            throw ProfileError(where + " 的 read.line 不是有效的正则表达式");
        if (!pattern.namedCaptureGroups().contains(QStringLiteral("text")))
            throw ProfileError(where + " 的 read.line 需要命名分组 text");
    }
}

// The message nodes of a reader of the tree; its defaults are the served client's row that
// reads the same way.
void read_message_nodes(
    const Json& read, const char* served_id, ChatProgramProfile& profile, const std::string& where)
{
    ElementProbe message = get_probe(served_id).value().message.value();
    message.role = value_in(read, "role", message.role, where);
    message.max_depth = depth_in(read, "max_depth", message.max_depth, where);
    message.exact_depth = depth_in(read, "exact_depth", message.exact_depth.value_or(0), where);
    profile.message = message;
}

std::optional<int> position_in(const Json& object, const char* key, const std::string& where)
{
    if (!object.contains(key))
        return std::nullopt;
    const Json& value = object.at(key);
    if (!value.is_number_integer() || value.get<int>() < -100 || value.get<int>() > 100)
        throw ProfileError(where + " 的 read." + key + " 应为 -100 到 100 的整数（负数从末尾数起）");
    return value.get<int>();
}

std::string role_in(
    const Json& object, const char* key, const std::string& fallback, const std::string& where)
{
    const std::string role = value_in(object, key, fallback, where);
    if (role.rfind("AX", 0) != 0 || role.size() < 3)
        throw ProfileError(where + " 的 read." + key + " 应为 AX 开头的角色名");
    return role;
}

void read_tree(const Json& read, ChatProgramProfile& profile, const std::string& where)
{
    TreeMessages& tree = profile.tree;
    const Json& container = object_in(read, "container", where);
    tree.container_role = role_in(container, "role", tree.container_role, where);
    tree.container_title = value_in(container, "title", std::string(), where);
    const std::string pick = value_in(container, "pick", std::string("largest"), where);
    if (pick != "largest" && pick != "rightmost")
        throw ProfileError(where + " 的 read.container.pick 只能是 \"largest\" 或 \"rightmost\"");
    tree.rightmost = pick == "rightmost";
    tree.item_role = role_in(read, "item", tree.item_role, where);
    tree.text_role = role_in(read, "texts", tree.text_role, where);
    tree.sender = position_in(read, "sender", where);
    tree.time = position_in(read, "time", where);
    tree.text = position_in(read, "text", where);
    tree.grouped = value_in(read, "grouped", false, where);
    if (tree.grouped && (!tree.sender || !tree.time))
        throw ProfileError(where + " 的 read.grouped 需要 read.sender 和 read.time（组头以时间识别）");
}

// A part of the window: [x, y, width, height] in fractions of its size; `label` names it for the agent.
std::optional<platform::RectF> region_in(
    const Json& object, const char* key, const std::string& label, const std::string& where)
{
    if (!object.contains(key))
        return std::nullopt;
    const Json& region = object.at(key);
    if (!region.is_array() || region.size() != 4
        || !std::all_of(region.begin(), region.end(), [](const Json& v) { return v.is_number(); }))
        throw ProfileError(where + " 的 " + label + " 应为四个数字 [x, y, 宽, 高]");
    const platform::RectF r { region[0].get<double>(), region[1].get<double>(), region[2].get<double>(),
        region[3].get<double>() };
    if (r.x < 0 || r.y < 0 || r.width <= 0 || r.height <= 0 || r.x + r.width > 1.0001
        || r.y + r.height > 1.0001)
        throw ProfileError(where + " 的 " + label + " 超出窗口");
    return r;
}

void read_own(const Json& read, ChatProgramProfile& profile, const std::string& where)
{
    const Json& own = object_in(read, "own", where);
    profile.own.names = string_list(own, "names", where + " 的 read.own");
    profile.own.name_region = region_in(own, "name_region", "read.own.name_region", where);
    profile.own.peer_is_title = value_in(own, "peer_is_title", false, where);
    if (own.contains("right_of")) {
        const double right_of = number_in(own, "right_of", 0.5, where);
        if (right_of <= 0 || right_of >= 1)
            throw ProfileError(where + " 的 read.own.right_of 应在 0 与 1 之间");
        profile.own.right_of = right_of;
    }
}

void read_reading(const Json& read, ChatProgramProfile& profile, const std::string& where)
{
    read_own(read, profile, where);
    const std::string by = value_in(read, "by", std::string("recognition"), where);
    if (by == "recognition") {
        profile.reading = ChatReading::Recognition;
        read_recognition(read, profile, where);
    } else if (by == "chat_bubbles") {
        profile.reading = ChatReading::ChatBubbles;
    } else if (by == "message_table") {
        profile.reading = ChatReading::MessageTable;
        read_message_nodes(read, "wechat_work", profile, where);
    } else if (by == "static_texts") {
        profile.reading = ChatReading::StaticTexts;
        read_message_nodes(read, "kaiwo", profile, where);
    } else if (by == "accessibility") {
        profile.reading = ChatReading::Accessibility;
        read_tree(read, profile, where);
        read_recognition(read, profile, where);
    } else {
        throw ProfileError(where
            + " 的 read.by 只能是 \"recognition\"、\"chat_bubbles\"、\"message_table\"、\"static_texts\" 或 "
              "\"accessibility\"");
    }
}

void read_sending(const Json& send, ChatProgramProfile& profile, const std::string& where)
{
    profile.message_per_block = value_in(send, "per_block", false, where);
    profile.return_to = value_in(send, "return_to", std::string(), where);
    profile.takes_pictures = value_in(send, "pictures", true, where);
}

// What the self-check compares with the live tree, for a program driven through accessibility.
std::optional<AXProbe> derived_probe(const ChatProgramProfile& profile)
{
    AXProbe probe { profile.id, true, std::nullopt, profile.message, std::nullopt };
    if (profile.input_focus == InputFocus::Accessibility)
        probe.input = profile.input;
    else
        probe.click_bottom_offset = static_cast<int>(profile.click_bottom);
    if (!probe.input && !probe.message)
        return std::nullopt;
    return probe;
}

ChatProgramProfile read_profile(const Json& entry, std::size_t index)
{
    std::string where = "第 " + std::to_string(index + 1) + " 项";
    if (!entry.is_object())
        throw ProfileError(where + " 应为对象");
    if (!entry.contains("id") || !entry.at("id").is_string() || entry.at("id").get<std::string>().empty())
        throw ProfileError(where + " 缺少 id");
    ChatProgramProfile profile;
    profile.id = entry.at("id").get<std::string>();
    where = "“" + profile.id + "”";
    profile.name = value_in(entry, "name", profile.id, where);
    profile.process_names = string_list(entry, "process_names", where);
    profile.window_classes = string_list(entry, "window_classes", where);
    if (profile.process_names.empty() && profile.window_classes.empty())
        throw ProfileError(where + " 需要 process_names 或 window_classes");
    profile.drive_names = string_list(entry, "drive_names", where);
    profile.verified = value_in(entry, "verified", false, where);
    read_input(object_in(entry, "input", where), profile, where);
    read_reading(object_in(entry, "read", where), profile, where);
    read_sending(object_in(entry, "send", where), profile, where);
    profile.probe = derived_probe(profile);
    return profile;
}

}  // namespace

std::vector<ChatProgramProfile> parse_client_profiles(std::string_view text)
{
    Json document;
    try {
        bool too_deep = false;
        // The callback sees every nesting step, so a hostile file is refused before it is built.
        document = Json::parse(text, [&](int level, Json::parse_event_t, Json&) {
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
        if (std::any_of(profiles.begin(), profiles.end(), same_id))
            throw ProfileError("id “" + profile.id + "” 重复");
        profiles.push_back(std::move(profile));
    }
    return profiles;
}

}  // namespace quillet::im
