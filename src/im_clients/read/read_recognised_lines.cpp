#include "im_clients/read/read_recognised_lines.h"

#include "accessibility/ax_helpers.h"
#include "im_clients/chat_program_adapter.h"
#include "im_clients/program_windows.h"
#include "im_clients/read/profile_chat_lines.h"
#include "im_clients/read/recognition_outcome.h"
#include "platform/platform.h"

namespace quillet::im {

std::vector<ChatMessage> read_recognised_lines(ChatProgramAdapter& program, int max_messages)
{
    const auto app = program.running_app();
    if (!app)
        return {};
    const auto window = screen_main_window(app->process_identifier);
    if (!window || !window->number)
        return {};
    platform::Platform& desktop = platform::current();
    const QImage image = desktop.capture_window(*window->number);
    if (image.isNull())
        return {};
    platform::TextRecognitionRequest request;
    request.recognition_languages = { "zh-Hans", "en-US" };
    const std::vector<platform::TextObservation> lines
        = recognised_or_raise(desktop.recognize_text(image, request));
    const ChatProgramProfile& profile = program.profile();
    return ax::last_messages(
        chat_lines_to_messages(lines, profile.read_region, profile.line_pattern, profile.own), max_messages);
}

}  // namespace quillet::im
