// The general pasteboard (NSPasteboard): plain text and PNG bytes. A write after clear_contents
// replaces whatever the user had on it.
#pragma once

#include <optional>
#include <string>

#include <QByteArray>
#include <QImage>

namespace quillet::platform {

inline constexpr const char* PASTEBOARD_TYPE_STRING = "public.utf8-plain-text";  // NSPasteboardTypeString
inline constexpr const char* PASTEBOARD_TYPE_PNG = "public.png";
inline constexpr const char* PASTEBOARD_TYPE_TIFF = "public.tiff";

class Pasteboard {
public:
    virtual ~Pasteboard() = default;

    // clearContents.
    virtual void pasteboard_clear() = 0;
    // setString:forType:.
    virtual void pasteboard_set_string(const std::string& text, const std::string& type) = 0;
    // setData:forType:.
    virtual void pasteboard_set_data(const QByteArray& data, const std::string& type) = 0;
    // writeObjects: with one image object, which lands on the pasteboard as TIFF.
    virtual void pasteboard_write_image(const QImage& image) = 0;
    // stringForType:; nothing when the pasteboard holds no such type.
    virtual std::optional<std::string> pasteboard_string(const std::string& type) = 0;
};

}  // namespace quillet::platform
