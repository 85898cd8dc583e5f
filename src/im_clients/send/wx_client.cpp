/*
 * Gives free functions for the WeChat Work client, all of them working on the single adapter that
 * wechat_work_program returns.
 */
#include "im_clients/send/wx_client.h"

#include "im_clients/chat_program_adapter.h"
#include "im_clients/profiles/served_profiles.h"
#include "im_clients/read/read_message_table.h"
#include "im_clients/send/send_per_block.h"

namespace quillet::im {

ChatProgramAdapter& wechat_work_program()
{
    // Built on the first call; the language makes this initialization happen once even when
    // several threads arrive together.
    static ChatProgramAdapter program(served_profile(WECHAT_WORK_ID));
    return program;
}

void press_enter()
{
    wechat_work_program().press_return();
}

bool is_wx_running()
{
    return wechat_work_program().is_running();
}

bool activate_wx()
{
    return activate_or_report(wechat_work_program());
}

std::optional<platform::AXElement> wx_app_element()
{
    return wechat_work_program().app_element();
}

std::optional<platform::AXElement> focus_chat_input()
{
    const auto input = wechat_work_program().focus_input();
    // Called without a guard, so no send deadline applies. An input reached by a click has no
    // element and also comes back as nothing.
    return input ? input->element : std::nullopt;
}

std::vector<ChatMessage> read_chat_messages(int max_messages)
{
    return read_message_table(wechat_work_program(), max_messages);
}

}  // namespace quillet::im
