/*
 * Binds the send functions of send_per_block to the one WeChat Work program. Each function
 * forwards to an overload that takes the program as its first argument, which is what keeps the
 * equally named calls from recursing; send_blocks goes to send_each_block.
 */
#include "im_clients/send/wechat_work_sender.h"

#include "im_clients/chat_program_adapter.h"

namespace quillet::im {

bool send_message(const std::string& text, bool auto_activate, double delay_before_send)
{
    return send_message(wechat_work_program(), text, auto_activate, delay_before_send);
}

bool send_image(const std::string& path, bool auto_activate)
{
    return send_image(wechat_work_program(), path, auto_activate);
}

bool send_blocks(const BlockList& blocks)
{
    return send_each_block(wechat_work_program(), blocks);
}

bool send_blocks_single(const BlockList& blocks)
{
    return send_blocks_single(wechat_work_program(), blocks);
}

bool send_blocks_as_image(const BlockList& blocks, bool auto_activate)
{
    return send_blocks_as_image(wechat_work_program(), blocks, auto_activate);
}

}  // namespace quillet::im
