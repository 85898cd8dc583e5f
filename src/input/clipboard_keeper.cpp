#include "input/clipboard_keeper.h"

#include <exception>

#include "platform/platform.h"

namespace quillet::input {

ClipboardKeeper::ClipboardKeeper()
{
    try {
        saved_ = platform::current().pasteboard_snapshot();
        taken_ = true;
    } catch (const std::exception&) {
        // Without a copy there is nothing to put back; the send goes on.
    }
}

ClipboardKeeper::~ClipboardKeeper()
{
    if (!taken_)
        return;
    try {
        // Left alone when the send put nothing there: writing would take the clipboard over from
        // the program the agent copied from for nothing.
        platform::Platform& desktop = platform::current();
        if (desktop.pasteboard_snapshot() != saved_)
            desktop.pasteboard_restore(saved_);
    } catch (const std::exception&) {
        // A destructor must not throw; the clipboard then keeps what the send left.
    }
}

}  // namespace quillet::input
