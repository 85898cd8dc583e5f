// Puts the user's clipboard back after a send: every format it held, not only its text, so that
// a copied picture, rich text or file list survives the panel's own pastes.
#pragma once

#include "platform/pasteboard.h"

namespace quillet::input {

// Copies the clipboard when made and, when it goes, restores exactly that copy if the clipboard
// changed meanwhile, however the send ended. A clipboard that cannot be read or written is left
// as it is.
class ClipboardKeeper {
public:
    ClipboardKeeper();
    ~ClipboardKeeper();
    ClipboardKeeper(const ClipboardKeeper&) = delete;
    ClipboardKeeper& operator=(const ClipboardKeeper&) = delete;

private:
    platform::PasteboardContents saved_;
    bool taken_ = false;
};

}  // namespace quillet::input
