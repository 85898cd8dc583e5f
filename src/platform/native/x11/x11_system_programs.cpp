#include "platform/native/x11/x11_system_programs.h"

#include <QProcess>

#include "platform/native/x11/return_script.h"
#include "platform/native/x11/x11_ewmh.h"
#include "platform/native/x11/x11_process.h"

namespace quillet::platform {

namespace {

constexpr int KEY_RETURN = 36;

}  // namespace

X11SystemPrograms::X11SystemPrograms(X11Connection& x, X11Input& input)
    : x_(x)
    , input_(input)
{
}

void X11SystemPrograms::run_osascript(const std::string& script)
{
    const auto process = return_script_target(script);
    if (!process)
        return;
    // Held across the check and the key, so that our own activations cannot slip in between.
    auto guard = x_.lock();
    const auto active = active_window(x_);
    const auto pid = active ? window_pid(x_, *active) : std::nullopt;
    if (!pid || !process_has_name(*pid, *process))
        return;
    input_.post_key_event(KEY_RETURN, true, 0);
    input_.post_key_event(KEY_RETURN, false, 0);
}

void X11SystemPrograms::open_url(const std::string& link)
{
    // xdg-open would read a leading dash as one of its options.
    if (link.empty() || link.front() == '-')
        return;
    QProcess::startDetached(QStringLiteral("xdg-open"), { QString::fromStdString(link) });
}

}  // namespace quillet::platform
