// Ownership of the GLib things libatspi hands out (object references, errors), kept free of GLib
// headers so that only the AT-SPI sources see them.
#pragma once

#include <memory>

typedef struct _GError GError;

namespace quillet::platform {

struct GObjectUnref {
    void operator()(void* object) const;
};

struct GErrorFree {
    void operator()(GError* error) const;
};

// A GObject reference (AtspiAccessible, AtspiStateSet, ...) released with g_object_unref.
template <class T> using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

using GErrorPtr = std::unique_ptr<GError, GErrorFree>;

}  // namespace quillet::platform
