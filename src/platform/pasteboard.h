// The system clipboard: plain text and PNG bytes. A write after pasteboard_clear replaces whatever
// the user had on it. Every call may come from any thread; on X11 a call off the interface thread
// waits for the interface thread to run it, so that thread must not be blocked meanwhile.
#pragma once

#include <optional>
#include <string>

#include <QByteArray>
#include <QImage>

namespace quillet::platform {

// The clipboard formats, named by their uniform type identifiers: UTF-8 plain text, PNG image
// bytes, and TIFF (the simulator's form of pasteboard_write_image). The X11 desktop offers the
// first two as text/plain and image/png.
inline constexpr const char* PASTEBOARD_TYPE_STRING = "public.utf8-plain-text";
inline constexpr const char* PASTEBOARD_TYPE_PNG = "public.png";
inline constexpr const char* PASTEBOARD_TYPE_TIFF = "public.tiff";

class Pasteboard {
public:
    virtual ~Pasteboard() = default;

    // Empties the clipboard.
    virtual void pasteboard_clear() = 0;
    // Puts text on the clipboard in that format; a format the desktop does not offer is dropped.
    virtual void pasteboard_set_string(const std::string& text, const std::string& type) = 0;
    // Puts bytes on the clipboard in that format; a format the desktop does not offer is dropped.
    virtual void pasteboard_set_data(const QByteArray& data, const std::string& type) = 0;
    // Puts a picture on the clipboard in the desktop's default image form: TIFF in the simulator,
    // which its chat clients do not paste, the usual image formats on X11.
    virtual void pasteboard_write_image(const QImage& image) = 0;
    // The clipboard's content in that format; nothing when it holds none.
    virtual std::optional<std::string> pasteboard_string(const std::string& type) = 0;
};

}  // namespace quillet::platform
