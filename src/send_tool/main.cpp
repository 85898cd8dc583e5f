// quillet-send: sends text messages to WeChat Work from a shell, on the desktop the panel uses.
#include <string>
#include <vector>

#include "platform/default_platform.h"
#include "send_tool/send_tool.h"

int main(int argc, char** argv)
{
    // Help, the version, a refused option and the usage touch no desktop.
    const auto request = quillet::send_tool::read_arguments(std::vector<std::string>(argv + 1, argv + argc));
    if (request.status)
        return *request.status;
    return quillet::platform::run_on_default_platform(
        argc, argv, [&] { return quillet::send_tool::send_words(request.words); });
}
