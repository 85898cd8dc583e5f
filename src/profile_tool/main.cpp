// quillet-profile: lists windows, dumps a chat program's tree with a starting profile, and
// measures click points and regions, on the desktop the panel uses.
#include <iostream>
#include <string>
#include <vector>

#include "platform/default_platform.h"
#include "profile_tool/profile_tool.h"

int main(int argc, char** argv)
{
    // Help, the version and a refused argument touch no desktop.
    const auto request
        = quillet::profile_tool::read_arguments(std::vector<std::string>(argv + 1, argv + argc));
    if (request.status)
        return *request.status;
    return quillet::platform::run_on_default_platform(
        argc, argv, [&] { return quillet::profile_tool::run(request, std::cin, std::cout); });
}
