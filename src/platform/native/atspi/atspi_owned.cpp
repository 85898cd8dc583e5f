// Releases for GObjectPtr and GErrorPtr.
#include "platform/native/atspi/atspi_owned.h"

#include <glib-object.h>

namespace quillet::platform {

void GObjectUnref::operator()(void* object) const
{
    g_object_unref(object);
}

void GErrorFree::operator()(GError* error) const
{
    g_error_free(error);
}

}  // namespace quillet::platform
