#include "im_clients/program_windows.h"

#include "platform/platform.h"

namespace quillet::im {

std::optional<platform::WindowDescription> screen_main_window(std::int64_t pid)
{
    std::optional<platform::WindowDescription> best;
    double best_area = 0;
    for (const platform::WindowDescription& window : platform::current().on_screen_windows()) {
        if (window.owner_pid != pid || window.layer.value_or(0) != 0 || !window.bounds)
            continue;
        const double area = window.bounds->width.value_or(0) * window.bounds->height.value_or(0);
        if (area > best_area) {
            best = window;
            best_area = area;
        }
    }
    return best;
}

}  // namespace quillet::im
