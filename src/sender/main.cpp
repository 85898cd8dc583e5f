// quillet-send: sends text messages to WeChat Work from a shell, on the desktop the panel uses.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/default_platform.h"
#include "sender/send_tool.h"

int main(int argc, char** argv)
{
    try {
        quillet::platform::install_default_platform();
    } catch (const quillet::platform::SceneError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 2;
    }
    return quillet::sender::main(std::vector<std::string>(argv + 1, argv + argc));
}
