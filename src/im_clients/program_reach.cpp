#include "im_clients/program_reach.h"

#include <exception>

#include "im_clients/chat_program_adapter.h"
#include "im_clients/focus/focus_click.h"
#include "im_clients/focus/focus_lowest.h"
#include "im_clients/focus/focus_shallowest.h"
#include "im_clients/program_windows.h"
#include "platform/platform.h"

namespace quillet::im {

namespace {

bool input_found(ChatProgramAdapter& program)
{
    try {
        if (program.profile().input_search == InputSearch::Shallowest)
            return find_shallowest_input(program).has_value();
        return find_lowest_input(program).has_value();
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

Reach program_reach(ChatProgramAdapter& program)
{
    const auto app = program.running_app();
    if (!app)
        return Reach::NotRunning;
    if (!platform::current().application_responding(app->process_identifier))
        return Reach::NotResponding;
    const ChatProgramProfile& profile = program.profile();
    if (profile.verified)
        return Reach::Running;
    if (profile.input_focus == InputFocus::Click)
        return click_window_frame(program) ? Reach::Reached : Reach::NoWindow;
    if (!screen_main_window(app->process_identifier))
        return Reach::NoWindow;
    return input_found(program) ? Reach::Reached : Reach::NoInput;
}

}  // namespace quillet::im
