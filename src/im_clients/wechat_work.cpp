#include "im_clients/wechat_work.h"

#include <algorithm>

#include "im_clients/wechat_work_sender.h"

namespace quillet::im {

WechatWorkAdapter::WechatWorkAdapter()
    : IMClientAdapter({ CLIENT_ID, "企业微信", { "企业微信", "WeCom", "WeChat Work" },
        { "com.tencent.WeWorkMac", "com.tencent.WeWork" }, FULL_CAPABILITIES })
{
}

bool WechatWorkAdapter::is_running()
{
    // A provider stands in for the platform lookup, as in the base adapter.
    if (has_runtime_app_provider())
        return IMClientAdapter::is_running();
    return is_wx_running();
}

bool WechatWorkAdapter::activate()
{
    if (has_runtime_app_provider())
        return IMClientAdapter::activate();
    return activate_wx();
}

std::vector<ChatMessage> WechatWorkAdapter::read_chat_messages(int max_messages)
{
    return im::read_chat_messages(max_messages);
}

bool WechatWorkAdapter::send_blocks(const BlockList& blocks)
{
    // The sender reads an empty walk as done; to the panel, nothing to send is nothing sent.
    if (std::none_of(blocks.begin(), blocks.end(), is_useful))
        return false;
    if (std::any_of(blocks.begin(), blocks.end(), is_image_block))
        return send_blocks_single(blocks);
    return im::send_blocks(blocks);
}

}  // namespace quillet::im
