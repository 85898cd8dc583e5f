// The pasteboard on X11: the CLIPBOARD selection through Qt's clipboard, which must be used on
// the interface thread; calls from other threads wait for it there.
#pragma once

#include <optional>
#include <string>

#include <QByteArray>
#include <QImage>

#include "platform/pasteboard.h"

namespace quillet::platform {

class Clipboard {
public:
    void clear();
    // Plain text for PASTEBOARD_TYPE_STRING; other types are not offered on X11.
    void set_string(const std::string& text, const std::string& type);
    // PNG bytes offered as image/png for PASTEBOARD_TYPE_PNG; other types are not offered.
    void set_data(const QByteArray& data, const std::string& type);
    void write_image(const QImage& image);
    // The selection's plain text for PASTEBOARD_TYPE_STRING; nothing when it holds no text.
    std::optional<std::string> string(const std::string& type);
    // Every MIME type the selection's owner offers, with its data; the X11 targets that are no
    // MIME types (TARGETS, TIMESTAMP, ...) and Qt's own stand-ins are left out.
    PasteboardContents snapshot();
    // Owns the selection with exactly those formats; an empty snapshot gives it up.
    void restore(const PasteboardContents& contents);
};

// Waits that long. On the interface thread the event loop keeps running (user input aside): this
// program owns the selection it just set, and a target that pastes fetches it from us meanwhile.
void sleep_serving_clipboard(double seconds);

}  // namespace quillet::platform
