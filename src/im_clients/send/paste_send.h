// How a message goes into a client whose chat input already has the focus: its text blocks
// pasted as one text, or, when any block is an image, all blocks composed into one picture and
// pasted as PNG; over the input's content, checked at each step (send_steps.h).
#pragma once

#include <string>

#include "common/block.h"
#include "im_clients/base.h"
#include "im_clients/send/send_steps.h"

namespace quillet::im {

// Pastes the blocks as one message and sends it; NotAttempted when there is nothing to send (only
// blank text). Text: the text blocks' contents joined with line feeds and trimmed, the
// clipboard's text put back afterwards, also when sending fails. Picture: composed into a
// temporary PNG that is deleted in every case, the clipboard keeping the picture (the adapter puts
// the agent's back); a failure to compose or place it raises UnsupportedClientAction with
// picture_error_prefix followed by the underlying message. A message that did not go out raises the
// SendNotDelivered family.
Delivery paste_message(
    const BlockList& blocks, const InputTarget& target, const std::string& picture_error_prefix);

}  // namespace quillet::im
