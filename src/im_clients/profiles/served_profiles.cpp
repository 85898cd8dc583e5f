#include "im_clients/profiles/served_profiles.h"

#include <algorithm>
#include <stdexcept>

namespace quillet::im {

namespace {

ChatProgramProfile identity(
    const char* id, const char* name, std::vector<std::string> names, std::vector<std::string> bundle_ids)
{
    ChatProgramProfile profile;
    profile.id = id;
    profile.name = name;
    profile.process_names = std::move(names);
    profile.window_classes = std::move(bundle_ids);
    profile.drive_names = profile.process_names;
    profile.verified = true;
    profile.probe = get_probe(id).value();
    return profile;
}

// The default target: an accessibility tree with the input and the message table in it. It is
// driven only under its Chinese name, the one its Return is sent to.
ChatProgramProfile wechat_work()
{
    ChatProgramProfile profile = identity(WECHAT_WORK_ID, "企业微信", { "企业微信", "WeCom", "WeChat Work" },
        { "com.tencent.WeWorkMac", "com.tencent.WeWork" });
    profile.drive_names = { "企业微信" };
    profile.input_focus = InputFocus::Accessibility;
    profile.input_search = InputSearch::Shallowest;
    profile.input = profile.probe->input.value();
    // The shallowest text area is the input whatever it holds; the history's lie deeper.
    profile.input.allow_with_value = true;
    profile.reading = ChatReading::MessageTable;
    profile.message = profile.probe->message;
    profile.message_per_block = true;
    profile.return_to = "企业微信";
    return profile;
}

// Shows only its windows to accessibility: clicked into, and read by recognition.
ChatProgramProfile wechat()
{
    ChatProgramProfile profile = identity(
        WECHAT_ID, "微信", { "微信", "WeChat" }, { "com.tencent.xinWeChat", "com.tencent.xinwechat" });
    profile.input_focus = InputFocus::Click;
    profile.click_x = 0.5;
    profile.click_bottom = profile.probe->click_bottom_offset.value();
    profile.click_window = ClickWindow::Accessibility;
    profile.input_missing = "微信未找到聊天窗口，请先在微信中选中一个聊天";
    profile.reading = ChatReading::ChatBubbles;
    profile.return_to = "WeChat";
    return profile;
}

// A web view with a deep tree: its input below the application element shows a placeholder as
// its value, its messages are static texts at one depth.
ChatProgramProfile kaiwo()
{
    ChatProgramProfile profile = identity(KAIWO_ID, "凯沃", { "凯沃", "Kaiwo", "KaiWo" },
        { "cn.wovin.pc", "com.trelmo.kaiwo", "com.corvane.kaiwo" });
    profile.input_focus = InputFocus::Accessibility;
    profile.input_search = InputSearch::Shallowest;
    profile.input = profile.probe->input.value();
    profile.input_missing = "凯沃未找到聊天输入框，请先选中一个聊天";
    profile.input_unreachable = "凯沃 AX 访问失败，请检查辅助功能权限";
    profile.reading = ChatReading::StaticTexts;
    profile.message = profile.probe->message;
    profile.return_to = "凯沃";
    return profile;
}

}  // namespace

const std::vector<ChatProgramProfile>& served_client_profiles()
{
    static const std::vector<ChatProgramProfile> profiles = { wechat_work(), wechat(), kaiwo() };
    return profiles;
}

const ChatProgramProfile& served_profile(const std::string& id)
{
    const auto& profiles = served_client_profiles();
    const auto found = std::find_if(
        profiles.begin(), profiles.end(), [&id](const ChatProgramProfile& p) { return p.id == id; });
    if (found == profiles.end())
        throw std::out_of_range("no served client " + id);
    return *found;
}

}  // namespace quillet::im
