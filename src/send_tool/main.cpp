// quillet-send: sends text messages to WeChat Work from a shell, on the desktop the panel uses.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <QGuiApplication>

#include "platform/default_platform.h"
#include "send_tool/send_tool.h"

int main(int argc, char** argv)
{
    // Help, the version, a refused option and the usage touch no desktop.
    const auto request = quillet::send_tool::read_arguments(std::vector<std::string>(argv + 1, argv + argc));
    if (request.status)
        return *request.status;
    try {
        quillet::platform::install_default_platform();
    } catch (const std::runtime_error& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 2;
    }
    // On a real desktop the clipboard belongs to the window system, which Qt reaches only through
    // an application object; the simulated desktop keeps its own.
    std::unique_ptr<QGuiApplication> gui;
    if (quillet::platform::current().kind() == quillet::platform::PlatformKind::NativeX11)
        gui = std::make_unique<QGuiApplication>(argc, argv);
    return quillet::send_tool::send_words(request.words);
}
