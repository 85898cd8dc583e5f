#include "im_clients/chat_program_adapter.h"

#include <algorithm>

#include "accessibility/ax_helpers.h"
#include "accessibility/ax_reads.h"
#include "im_clients/focus/focus_click.h"
#include "im_clients/focus/focus_lowest.h"
#include "im_clients/focus/focus_shallowest.h"
#include "im_clients/program_reach.h"
#include "im_clients/program_windows.h"
#include "im_clients/read/read_accessibility.h"
#include "im_clients/read/read_message_table.h"
#include "im_clients/read/read_recognised_lines.h"
#include "im_clients/read/read_static_texts.h"
#include "im_clients/read/wechat_ocr.h"
#include "im_clients/send/paste_send.h"
#include "im_clients/send/send_errors.h"
#include "im_clients/send/send_guard.h"
#include "im_clients/send/send_per_block.h"
#include "input/clipboard_keeper.h"
#include "input/input_primitives.h"
#include "platform/platform.h"

namespace quillet::im {

namespace {

// An element whose application or desktop went away answers every read with this error.
bool is_stale(const platform::AXElement& element)
{
    return platform::current().copy_attribute_value(element, platform::AX_ROLE).error
        == platform::AX_ERROR_INVALID_UI_ELEMENT;
}

}  // namespace

ChatProgramAdapter::ChatProgramAdapter(ChatProgramProfile profile)
    : IMClientAdapter({ profile.id, profile.name, profile.process_names, profile.window_classes,
        { true, true, true, true, profile.verified } })
    , profile_(std::move(profile))
{
}

bool ChatProgramAdapter::is_running()
{
    return running_app().has_value();
}

Reach ChatProgramAdapter::reach()
{
    return program_reach(*this);
}

bool ChatProgramAdapter::activate()
{
    return ax::activate_running(running_app());
}

SendResult ChatProgramAdapter::send_blocks(const BlockList& blocks)
{
    BlockList sent = blocks;
    if (!profile_.takes_pictures) {
        std::erase_if(sent, is_image_block);
        if (sent.size() < blocks.size() && std::none_of(sent.begin(), sent.end(), is_useful))
            throw UnsupportedClientAction(display_name() + " 不接收图片，图片未发送");
    }
    // Whatever the send put on the clipboard, the agent's own content comes back afterwards.
    const input::ClipboardKeeper keeper;
    if (profile_.message_per_block)
        return send_per_block(*this, sent);
    return send_joined(sent);
}

std::vector<ChatMessage> ChatProgramAdapter::read_chat_messages(int max_messages)
{
    switch (profile_.reading) {
    case ChatReading::MessageTable:
        return read_message_table(*this, max_messages);
    case ChatReading::StaticTexts:
        return read_static_texts(*this, max_messages);
    case ChatReading::Accessibility:
        return read_accessibility(*this, max_messages);
    case ChatReading::ChatBubbles:
        return wechat_ocr::read_chat_messages(max_messages, profile_.process_names);
    case ChatReading::Recognition:
        break;
    }
    return read_recognised_lines(*this, max_messages);
}

std::optional<AXProbe> ChatProgramAdapter::probe() const
{
    return profile_.probe;
}

bool ChatProgramAdapter::needs_accessibility() const
{
    if (profile_.probe)
        return profile_.probe->uses_ax;
    return profile_.click_window == ClickWindow::Accessibility;
}

bool ChatProgramAdapter::main_window_shown() const
{
    if (profile_.reading == ChatReading::ChatBubbles)
        return wechat_ocr::find_main_window(profile_.process_names).has_value();
    const auto app = running_app();
    return app && screen_main_window(app->process_identifier).has_value();
}

std::optional<platform::RunningApplication> ChatProgramAdapter::running_app() const
{
    // A provider stands in for the platform lookup, as in the base adapter.
    if (has_runtime_app_provider() || profile_.drive_names.empty())
        return _get_runtime_app();
    for (const std::string& name : profile_.drive_names) {
        if (auto app = ax::get_running_app(name))
            return app;
    }
    return std::nullopt;
}

std::optional<platform::AXElement> ChatProgramAdapter::app_element()
{
    const auto app = running_app();
    if (!app)
        return std::nullopt;
    // A send and a read may both arrive first; one of them creates the element.
    const std::lock_guard lock(cache_mutex_);
    // Renewed when the program restarted under a new process, or the element went stale.
    if (!cache_ || cache_->pid != app->process_identifier || is_stale(cache_->element))
        cache_ = CachedElement { app->process_identifier,
            platform::current().create_application_element(app->process_identifier) };
    return cache_->element;
}

std::optional<platform::AXElement> ChatProgramAdapter::first_window()
{
    const auto app = app_element();
    if (!app)
        return std::nullopt;
    const auto windows = ax::ax_windows(*app);
    if (!windows || windows->empty())
        return std::nullopt;
    return windows->front();
}

std::optional<FocusedInput> ChatProgramAdapter::focus_input(const SendGuard* guard)
{
    if (profile_.input_focus == InputFocus::Click) {
        if (!click_into_input(*this, guard))
            return std::nullopt;
        return FocusedInput {};
    }
    const auto element = profile_.input_search == InputSearch::Shallowest ? focus_shallowest_input(*this)
                                                                          : focus_lowest_input(*this);
    if (!element)
        return std::nullopt;
    return FocusedInput { element };
}

bool ChatProgramAdapter::press_return() const
{
    return input::send_return_to(return_target(running_app()));
}

void ChatProgramAdapter::refuse_uneditable_input()
{
    if (profile_.input_focus == InputFocus::Accessibility && profile_.input_search == InputSearch::Shallowest
        && shallowest_input_refuses_text(*this))
        throw InputNotEditable(display_name());
}

std::string ChatProgramAdapter::input_missing_message() const
{
    if (!profile_.input_missing.empty())
        return profile_.input_missing;
    if (profile_.input_focus == InputFocus::Click)
        return display_name() + " 未找到聊天窗口";
    // The permission is named only while it is what is missing; with it, the chat is.
    if (!platform::current().accessibility_enabled())
        return display_name() + " 未找到可输入的聊天框（请确认已开启辅助功能）";
    return display_name() + " 未找到可输入的聊天框（请先打开一个聊天）";
}

std::string ChatProgramAdapter::return_target(const std::optional<platform::RunningApplication>& app) const
{
    if (!profile_.return_to.empty())
        return profile_.return_to;
    if (app && app->localized_name)
        return *app->localized_name;
    return profile_.process_names.empty() ? display_name() : profile_.process_names.front();
}

SendResult ChatProgramAdapter::send_joined(const BlockList& blocks)
{
    const auto app = running_app();
    if (!app)
        return {};
    SendGuard guard(display_name(), app->process_identifier);
    if (!ax::activate_running(app))
        return {};
    // Whatever the agent clicks meanwhile, the focus and the paste go only into this program.
    guard.wait_in_front();
    const std::optional<FocusedInput> input = focus_input(&guard);
    if (!input) {
        if (const auto application = app_element())
            guard.check_answering(*application);
        refuse_uneditable_input();
        throw UnsupportedClientAction(input_missing_message());
    }
    const std::string process = return_target(app);
    const InputTarget target { guard, input->element, [&process] { return input::send_return_to(process); } };
    return { paste_message(blocks, target, display_name() + "图片合成失败: ") };
}

}  // namespace quillet::im
