// The WeChat Work (企业微信) adapter: the default and best-supported target, driven through its
// accessibility tree. All work goes to the WeChat Work sender.
#pragma once

#include "im_clients/base.h"

namespace quillet::im {

class WechatWorkAdapter : public IMClientAdapter {
public:
    static constexpr const char* CLIENT_ID = "wechat_work";

    WechatWorkAdapter();

    // Running and activation go by the one name the sender knows, "企业微信" (or by the runtime
    // application provider when one is set); window bounds use every name and bundle id.
    bool is_running() override;
    bool activate() override;
    // The message table's last max_messages messages, with content and time and no sender.
    std::vector<ChatMessage> read_chat_messages(int max_messages = 20) override;
    // Text only: one message per text block. With any image: all blocks as one composed picture.
    // Throws NoChatWindowError when no chat is selected, ImageNotFoundError and
    // ImageLoadError for a picture that is missing or cannot be decoded.
    bool send_blocks(const BlockList& blocks) override;
};

}  // namespace quillet::im
