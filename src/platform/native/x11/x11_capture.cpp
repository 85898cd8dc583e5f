#include "platform/native/x11/x11_capture.h"

#include <cstddef>

#include <QRect>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>

#include "platform/native/x11/x11_window_list.h"

namespace quillet::platform {

namespace {

int shift_of(unsigned long mask)
{
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

int channel(unsigned long pixel, unsigned long mask)
{
    const unsigned long max = mask >> shift_of(mask);
    return max == 0 ? 0 : static_cast<int>(((pixel & mask) >> shift_of(mask)) * 255 / max);
}

// The picture as opaque RGB: a window's alpha, where it has one, says nothing about what the user
// sees on screen.
QImage to_qimage(XImage* image)
{
    QImage result(image->width, image->height, QImage::Format_RGB32);
    const bool native_layout = image->bits_per_pixel == 32 && image->red_mask == 0xff0000
        && image->green_mask == 0xff00 && image->blue_mask == 0xff && image->byte_order == LSBFirst;
    for (int y = 0; y < image->height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        if (native_layout) {
            const auto* source = reinterpret_cast<const quint32*>(
                image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line);
            for (int x = 0; x < image->width; ++x)
                line[x] = 0xff000000u | source[x];
            continue;
        }
        for (int x = 0; x < image->width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            line[x] = qRgb(channel(pixel, image->red_mask), channel(pixel, image->green_mask),
                channel(pixel, image->blue_mask));
        }
    }
    return result;
}

// A pixmap has no visual of its own, so its picture comes without colour masks; `visual` gives
// them, that of the window the pixmap holds.
QImage grab(Display* display, Drawable drawable, const QRect& area, const Visual* visual = nullptr)
{
    if (area.isEmpty())
        return {};
    XImage* image = XGetImage(display, drawable, area.x(), area.y(), static_cast<unsigned>(area.width()),
        static_cast<unsigned>(area.height()), AllPlanes, ZPixmap);
    if (image == nullptr)
        return {};
    if (visual != nullptr) {
        image->red_mask = visual->red_mask;
        image->green_mask = visual->green_mask;
        image->blue_mask = visual->blue_mask;
    }
    QImage result = to_qimage(image);
    XDestroyImage(image);
    return result;
}

QImage grab_redirected(Display* display, Window top, const XWindowAttributes& attributes)
{
    // Under a compositing manager every frame draws into a pixmap of its own, which holds the
    // whole window even where others cover it. Without one the frame has no pixmap: naming it
    // fails, the grab finds no drawable and the caller reads the screen instead.
    const Pixmap pixmap = XCompositeNameWindowPixmap(display, top);
    const QImage picture = grab(display, pixmap,
        QRect(attributes.border_width, attributes.border_width, attributes.width, attributes.height),
        attributes.visual);
    XFreePixmap(display, pixmap);
    return picture;
}

}  // namespace

X11Capture::X11Capture(X11Connection& x)
    : x_(x)
{
    auto guard = x_.lock();
    int event_base = 0;
    int error_base = 0;
    int major = 0;
    int minor = 2;
    // Window pixmaps came with version 0.2 of the extension.
    composite_ = XCompositeQueryExtension(x_.display(), &event_base, &error_base)
        && XCompositeQueryVersion(x_.display(), &major, &minor) && (major > 0 || minor >= 2);
}

QImage X11Capture::capture(XId window)
{
    auto guard = x_.lock();
    Display* display = x_.display();
    const auto top = top_level_of(x_, window);
    XWindowAttributes attributes {};
    XWindowAttributes root {};
    int x = 0;
    int y = 0;
    Window child = 0;
    if (!top || !XGetWindowAttributes(display, *top, &attributes) || attributes.map_state != IsViewable
        || !XGetWindowAttributes(display, x_.root(), &root)
        || !XTranslateCoordinates(display, *top, x_.root(), 0, 0, &x, &y, &child))
        return {};
    if (QImage own = composite_ ? grab_redirected(display, *top, attributes) : QImage(); !own.isNull())
        return own;
    const QRect area
        = QRect(x, y, attributes.width, attributes.height) & QRect(0, 0, root.width, root.height);
    return grab(display, x_.root(), area);
}

}  // namespace quillet::platform
