// How a message goes into a client whose chat input already has the focus: its text blocks
// pasted as one text, or, when any block is an image, all blocks composed into one picture and
// pasted as PNG. Return then goes to the client's process by name.
#pragma once

#include <optional>
#include <string>

#include "common/block.h"
#include "platform/ax_element.h"

namespace quillet::im {

// The chat input a pasted text must show up in before Return goes, and the message of the
// UnsupportedClientAction raised when it does not.
struct PasteCheck {
    platform::AXElement input;
    std::string not_received_message;
};

// Pastes the blocks as one message and sends it; false when there is nothing to send (only blank
// text). Text: the text blocks' contents joined with line feeds and trimmed, the clipboard's text
// put back afterwards, also when sending fails. Picture: composed into a temporary PNG that is
// deleted in every case, the clipboard keeping the picture; any failure there raises
// UnsupportedClientAction with picture_error_prefix followed by the underlying message. With a
// check, a text that the input does not show after Ctrl+V is not sent: no Return, the raise.
bool paste_message(const BlockList& blocks, const std::string& process_name,
    const std::string& picture_error_prefix, const std::optional<PasteCheck>& check = std::nullopt);

}  // namespace quillet::im
