// The checked steps of a paste into a chat input that has the focus: its content selected so
// that the paste replaces it, the text seen in the input before Return and gone after it, the
// guard asked before each step, and after a failure the input put back as it was.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "im_clients/base.h"
#include "im_clients/send/send_guard.h"
#include "platform/ax_element.h"

namespace quillet::im {

// After Return, how long the input may take to let the message go, and how often it is read.
inline constexpr double RETURN_SETTLE_SECONDS = 1.0;
inline constexpr double RETURN_POLL_SECONDS = 0.05;

struct InputTarget {
    SendGuard& guard;
    std::optional<platform::AXElement> input;  // nothing after a click: the input cannot be read
    std::function<bool()> press_return;  // Return to the program's process; false when not typed
};

// The fixed waits of a picture: clipboard to paste, paste to Return, after Return.
struct PictureWaits {
    double before_paste = 0;
    double before_return = 0;
    double after_return = 0;
};

// Pastes the text already on the clipboard over the input's content and sends it. Confirmed when
// the input held exactly the text before Return and not after; Unconfirmed without an input to
// read. Raises the SendNotDelivered family; the input then holds what it held before, wherever the
// send may still act (a click input is emptied, its earlier content being unknown).
Delivery deliver_text(const InputTarget& target, const std::string& text, double delay_before_return);

// The same for the picture already on the clipboard. Confirmed when the input showed the paste and
// let it go after Return; Unconfirmed when the input does not show pictures or cannot be read.
Delivery deliver_picture(const InputTarget& target, const PictureWaits& waits);

}  // namespace quillet::im
