/*
 * Derives the input's accessible value and a message's shown name on demand, so both follow the
 * state as it changes.
 */
#include "platform/sim/client_state.h"

#include "common/text.h"

namespace quillet::platform {

namespace {

constexpr const char* OBJECT_REPLACEMENT = "\xEF\xBF\xBC";  // U+FFFC, a picture inside text

}  // namespace

std::string ClientState::input_value() const
{
    // One piece is enough to hide the placeholder, even if its text is empty.
    if (input.empty())
        return placeholder.value_or("");
    std::string value;
    for (const InputPiece& piece : input)
        value += piece.is_picture() ? OBJECT_REPLACEMENT : piece.text;
    return value;
}

std::string shown_sender(const SceneChat& chat, const SceneMessage& message)
{
    // A sender made up of spaces counts as missing.
    if (message.sender && text::has_non_space(*message.sender))
        return *message.sender;
    return message.own ? chat.self_name : chat.title;
}

}  // namespace quillet::platform
