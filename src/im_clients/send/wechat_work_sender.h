// The WeChat Work sender: text, pictures and mixed blocks put into the open chat through the
// clipboard, Ctrl+V and Return, by the per-block send steps on WeChat Work's program.
#pragma once

#include <string>

#include "accessibility/ax_helpers.h"
#include "common/block.h"
#include "im_clients/send/send_per_block.h"
#include "im_clients/send/wx_client.h"

namespace quillet::im {

// send_message of send_per_block.h, to WeChat Work.
bool send_message(const std::string& text, bool auto_activate = true,
    double delay_before_send = ax::PASTE_TO_RETURN_SECONDS);
bool send_image(const std::string& path, bool auto_activate = true);
// One message per block (send_each_block).
bool send_blocks(const BlockList& blocks);
bool send_blocks_single(const BlockList& blocks);
bool send_blocks_as_image(const BlockList& blocks, bool auto_activate = true);

}  // namespace quillet::im
