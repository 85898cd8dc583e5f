// How a message goes into a client whose chat input already has the focus: its text blocks
// pasted as one text, or, when any block is an image, all blocks composed into one picture and
// pasted as PNG. Return then goes to the client's process through System Events.
#pragma once

#include <string>

#include "common/block.h"

namespace quillet::im {

// Pastes the blocks as one message and sends it; false when there is nothing to send (only blank
// text). Text: the text blocks' contents joined with line feeds and trimmed, the clipboard's text
// put back afterwards, also when sending fails. Picture: composed into a temporary PNG that is
// deleted in every case, the clipboard keeping the picture; any failure there raises
// UnsupportedClientAction with picture_error_prefix followed by the underlying message.
bool paste_message(
    const BlockList& blocks, const std::string& process_name, const std::string& picture_error_prefix);

}  // namespace quillet::im
