#include "im_clients/send/send_guard.h"

#include <algorithm>

#include "common/text.h"
#include "im_clients/program_windows.h"
#include "im_clients/send/send_errors.h"
#include "platform/platform.h"

namespace quillet::im {

namespace {

std::string with_line_feeds(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            out += text[i];
            continue;
        }
        out += '\n';
        if (i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
    }
    return out;
}

}  // namespace

SendGuard::SendGuard(std::string display_name, std::int64_t pid, int messages)
    : display_name_(std::move(display_name))
    , pid_(pid)
    , deadline_(platform::current().monotonic_seconds() + SEND_SECONDS
          + SEND_SECONDS_PER_FURTHER_MESSAGE * std::max(0, messages - 1))
    , had_window_(screen_main_window(pid).has_value())
{
}

void SendGuard::wait_in_front()
{
    // A window manager takes its time to hand over the focus after an activation.
    platform::Platform& desktop = platform::current();
    for (double waited = 0; waited < FRONT_WAIT_SECONDS && !expired(); waited += FRONT_POLL_SECONDS) {
        if (desktop.frontmost_application_pid() == pid_)
            break;
        desktop.sleep_seconds(FRONT_POLL_SECONDS);
    }
    in_front_ = true;
    check();
}

void SendGuard::check() const
{
    platform::Platform& desktop = platform::current();
    if (had_window_ && !screen_main_window(pid_))
        throw ProgramWindowClosed(display_name_);
    // A stopped program may still be made the active window; it is asked before the focus is.
    if (!desktop.application_responding(pid_))
        throw ProgramNotResponding(display_name_);
    if (in_front_ && desktop.frontmost_application_pid() != pid_)
        throw FocusMovedAway(display_name_);
    if (expired())
        throw ProgramNotResponding(display_name_);
}

bool SendGuard::may_act() const
{
    try {
        check();
        return true;
    } catch (const SendNotDelivered&) {
        return false;
    }
}

void SendGuard::check_answering(const platform::AXElement& element) const
{
    if (platform::current().copy_attribute_value(element, platform::AX_ROLE).error
        == platform::AX_ERROR_CANNOT_COMPLETE)
        fail_unanswered();
}

void SendGuard::fail_unanswered() const
{
    // A program that quit answers no call either.
    if (!screen_main_window(pid_))
        throw ProgramWindowClosed(display_name_);
    throw ProgramNotResponding(display_name_);
}

std::optional<std::string> SendGuard::read_input(const platform::AXElement& input) const
{
    const platform::AXResult value = platform::current().copy_attribute_value(input, platform::AX_VALUE);
    if (value.error == platform::AX_ERROR_CANNOT_COMPLETE)
        fail_unanswered();
    if (value.error == platform::AX_ERROR_INVALID_UI_ELEMENT)
        throw ProgramWindowClosed(display_name_);
    if (value.error != platform::AX_ERROR_SUCCESS)
        return std::nullopt;
    return platform::as_string(value.value);
}

bool SendGuard::expired() const
{
    return platform::current().monotonic_seconds() > deadline_;
}

bool same_text(const std::optional<std::string>& value, const std::string& text)
{
    return value && text::trim(with_line_feeds(*value)) == text::trim(with_line_feeds(text));
}

}  // namespace quillet::im
