#include "profile_tool/program_list.h"

#include <charconv>
#include <map>
#include <sstream>

#include "platform/platform.h"

namespace quillet::profile_tool {

std::vector<ProgramWindow> list_program_windows()
{
    platform::Platform& desktop = platform::current();
    std::map<std::int64_t, std::string> classes;
    for (const platform::RunningApplication& app : desktop.running_applications())
        classes[app.process_identifier] = app.bundle_identifier.value_or("");
    std::vector<ProgramWindow> windows;
    for (const platform::WindowDescription& window : desktop.on_screen_windows()) {
        if (window.layer.value_or(0) != 0 || !window.owner_pid || !window.bounds)
            continue;
        const platform::WindowRect& b = *window.bounds;
        windows.push_back({ *window.owner_pid, window.owner_name.value_or(""), classes[*window.owner_pid],
            window.name.value_or(""),
            { b.x.value_or(0), b.y.value_or(0), b.width.value_or(0), b.height.value_or(0) } });
    }
    return windows;
}

std::string format_windows(const std::vector<ProgramWindow>& windows)
{
    std::ostringstream out;
    out << "进程号\t进程名\t窗口类\t位置与大小\t标题\n";
    for (const ProgramWindow& w : windows) {
        out << w.pid << '\t' << w.process_name << '\t' << w.window_class << '\t' << w.frame.x << ','
            << w.frame.y << ' ' << w.frame.width << 'x' << w.frame.height << '\t' << w.title << '\n';
    }
    return out.str();
}

std::optional<ProgramWindow> find_program(const std::string& which)
{
    std::int64_t pid = 0;
    const auto [end, error] = std::from_chars(which.data(), which.data() + which.size(), pid);
    const bool by_pid = error == std::errc() && end == which.data() + which.size();
    std::optional<ProgramWindow> found;
    for (ProgramWindow& window : list_program_windows()) {
        const bool named
            = by_pid ? window.pid == pid : window.process_name == which || window.window_class == which;
        if (named
            && (!found
                || window.frame.width * window.frame.height > found->frame.width * found->frame.height))
            found = std::move(window);
    }
    return found;
}

}  // namespace quillet::profile_tool
