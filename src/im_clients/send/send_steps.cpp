#include "im_clients/send/send_steps.h"

#include "im_clients/send/send_errors.h"
#include "input/input_primitives.h"
#include "platform/platform.h"

namespace quillet::im {

namespace {

std::optional<std::string> read(const InputTarget& target)
{
    return target.input ? target.guard.read_input(*target.input) : std::nullopt;
}

// Takes the send's own content out of the input and puts back what it held before, as long as
// the program still owns the active window in time; otherwise the keys would land elsewhere.
void put_back(const InputTarget& target, const std::optional<std::string>& before)
{
    if (!target.guard.may_act())
        return;
    input::select_all();
    input::delete_backwards();
    if (!target.input || !before)
        return;
    try {
        // An emptied input may show a placeholder; what it held before may have been that.
        if (same_text(read(target), *before) || !target.guard.may_act())
            return;
    } catch (const SendNotDelivered&) {
        return;
    }
    input::set_clipboard(*before);
    input::paste();
}

// Runs a step; on failure the input is put back and the failure goes on.
template <typename Step>
auto putting_back_on_failure(const InputTarget& target, const std::optional<std::string>& before, Step step)
{
    try {
        return step();
    } catch (const SendNotDelivered&) {
        put_back(target, before);
        throw;
    }
}

void press_return(const InputTarget& target)
{
    target.guard.check();
    if (!target.press_return()) {
        // The cause as the guard sees it; else the program lost the front between the two looks.
        target.guard.check();
        throw FocusMovedAway(target.guard.display_name());
    }
}

// Reads the input after Return until it no longer satisfies `still_there`, within the settle
// time and the deadline.
bool let_go(
    const InputTarget& target, const std::function<bool(const std::optional<std::string>&)>& still_there)
{
    platform::Platform& desktop = platform::current();
    for (double waited = 0;; waited += RETURN_POLL_SECONDS) {
        if (!still_there(read(target)))
            return true;
        if (waited >= RETURN_SETTLE_SECONDS || target.guard.expired())
            return false;
        desktop.sleep_seconds(RETURN_POLL_SECONDS);
    }
}

}  // namespace

Delivery deliver_text(const InputTarget& target, const std::string& text, double delay_before_return)
{
    const std::optional<std::string> before = read(target);
    target.guard.check();
    input::select_all();
    input::paste();
    platform::current().sleep_seconds(delay_before_return);
    return putting_back_on_failure(target, before, [&] {
        // Return on an input that does not hold exactly the text would send nothing, or more.
        if (target.input && !same_text(read(target), text)) {
            target.guard.check();
            throw PasteNotReceivedError(target.guard.display_name());
        }
        press_return(target);
        if (!target.input)
            return Delivery::Unconfirmed;
        if (!let_go(target, [&](const std::optional<std::string>& value) { return same_text(value, text); }))
            throw MessageStillInInput(target.guard.display_name());
        return Delivery::Confirmed;
    });
}

Delivery deliver_picture(const InputTarget& target, const PictureWaits& waits)
{
    platform::Platform& desktop = platform::current();
    const std::optional<std::string> before = read(target);
    desktop.sleep_seconds(waits.before_paste);
    target.guard.check();
    input::select_all();
    input::paste();
    desktop.sleep_seconds(waits.before_return);
    return putting_back_on_failure(target, before, [&] {
        const std::optional<std::string> pasted = read(target);
        press_return(target);
        desktop.sleep_seconds(waits.after_return);
        // A program whose input does not show pictures lets nothing be seen.
        if (!target.input || pasted == before)
            return Delivery::Unconfirmed;
        if (!let_go(target, [&](const std::optional<std::string>& value) { return value == pasted; }))
            throw MessageStillInInput(target.guard.display_name());
        return Delivery::Confirmed;
    });
}

}  // namespace quillet::im
