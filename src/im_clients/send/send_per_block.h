// Sending one message per block, as WeChat Work takes it: each text pasted over the checked
// input's content and sent with Return, under one deadline, each picture pasted as PNG with the fixed waits
// the client needs, the clipboard's text put back after each, and a console line for every outcome.
#pragma once

#include <stdexcept>
#include <string>

#include "accessibility/ax_helpers.h"
#include "common/block.h"
#include "im_clients/base.h"
#include "im_clients/send/send_errors.h"

namespace quillet::im {

class ChatProgramAdapter;

// Waits of the picture path: clipboard to Ctrl+V, Ctrl+V to Return, Return to the clipboard restore.
inline constexpr double IMAGE_PASTE_SECONDS = 0.1;
inline constexpr double IMAGE_SEND_SECONDS = 0.5;
inline constexpr double IMAGE_RESTORE_SECONDS = 0.2;
// Pause after each block sent one by one.
inline constexpr double BLOCK_PAUSE_SECONDS = 0.3;
// A preview of a sent text in the console is cut after this many characters.
inline constexpr std::size_t PREVIEW_LENGTH = 50;

// No chat input was found: no chat is selected in the client ("请先在企业微信中选中聊天窗口").
class NoChatWindowError : public std::runtime_error {
public:
    explicit NoChatWindowError(const std::string& display_name = "企业微信");
};

// Brings the program to the front; prints "[错误] <name>未运行" and gives false when it is not
// running.
bool activate_or_report(ChatProgramAdapter& program);

// Sends one text message over whatever the input held, checked as send_steps.h says; "[成功]"
// only once the input was seen to let it go. False (after a console warning) for blank text,
// and false when the program is not running or activation fails. The clipboard's plain text is
// put back afterwards. Throws NoChatWindowError when no chat input that takes text is found, and
// the SendNotDelivered family (send_errors.h) when the message did not go out.
bool send_message(ChatProgramAdapter& program, const std::string& text, bool auto_activate = true,
    double delay_before_send = ax::PASTE_TO_RETURN_SECONDS);

// Sends one picture file as PNG, checked as far as the input shows pictures. False when the
// program is not running or activation fails. Throws the SendNotDelivered family, ImageNotFoundError
// "图片不存在: <path>" before anything is touched, NoChatWindowError, and ImageLoadError "无法加载图片:
// <path>".
bool send_image(ChatProgramAdapter& program, const std::string& path, bool auto_activate = true);

// Sends every text block (trimmed) and image block as its own message, activating the program
// once, before the first. True for nothing to send; false as soon as one send could not be
// attempted, so that a program that is not running never reads as sent. Errors propagate.
bool send_each_block(ChatProgramAdapter& program, const BlockList& blocks);

// Sends the blocks as one message: their plain-text form, or one composed picture when any
// of them is an image.
bool send_blocks_single(ChatProgramAdapter& program, const BlockList& blocks);

// Composes the blocks into a temporary PNG and sends it; the file is deleted afterwards, also
// when sending fails. Composing comes first, before the program is looked at.
bool send_blocks_as_image(ChatProgramAdapter& program, const BlockList& blocks, bool auto_activate = true);

// The adapter's path: nothing useful is nothing sent; text only one message per block; with any
// picture all blocks as one composed picture. Unconfirmed when any message went out unseen.
SendResult send_per_block(ChatProgramAdapter& program, const BlockList& blocks);

// Whether a block gives something to send: any image block, or a text block that is not blank.
bool is_useful(const Block& block);

// The trimmed contents of the non-blank text blocks, joined with line feeds.
std::string blocks_plain_text(const BlockList& blocks);

}  // namespace quillet::im
