#include "platform/default_platform.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <QGuiApplication>

#include "common/paths.h"
#include "platform/native/native_desktop.h"
#include "platform/native/x11/x11_hotkeys.h"
#include "platform/sim/simulated_desktop.h"

namespace quillet::platform {

namespace {

std::optional<std::string> env(const char* name)
{
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as unset, so an empty QUILLET_PLATFORM falls through
    // to the default instead of being rejected.
    if (value == nullptr || *value == '\0')
        return std::nullopt;
    return std::string(value);
}

std::optional<std::filesystem::path> path_from_env(const char* name)
{
    const auto value = env(name);
    if (!value)
        return std::nullopt;
    return std::filesystem::path(*value);
}

bool wants_native()
{
    const auto choice = env(PLATFORM_ENV);
    if (choice == "native")
        return true;
    if (choice == "sim")
        return false;
    // The match is exact and case-sensitive: "Native" ends up here and throws.
    if (choice)
        throw PlatformChoiceError(
            std::string(PLATFORM_ENV) + " 只能是 native 或 sim（现为 \"" + *choice + "\"）");
    return paths::current().packaged && !env(SCENE_ENV);
}

}  // namespace

std::shared_ptr<Platform> make_default_platform()
{
    if (wants_native())
        return make_native_desktop();
    auto desktop = make_simulated_desktop(path_from_env(SCENE_ENV), path_from_env(JOURNAL_ENV));
    // The demo on an X display: its global keys are the display's own.
    if (env("DISPLAY"))
        desktop->attach_display_keys(std::make_unique<X11Hotkeys>());
    return desktop;
}

void install_default_platform()
{
    install(make_default_platform());
}

int run_on_default_platform(int& argc, char** argv, const std::function<int()>& work)
{
    try {
        install_default_platform();
    } catch (const std::runtime_error& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 2;
    }
    std::unique_ptr<QGuiApplication> gui;
    if (current().kind() == PlatformKind::NativeX11)
        gui = std::make_unique<QGuiApplication>(argc, argv);
    return work();
}

std::string describe_platform()
{
    if (current().kind() == PlatformKind::NativeX11)
        return "X11 桌面 " + env("DISPLAY").value_or("");
    const auto scene = env(SCENE_ENV);
    return scene ? "模拟桌面（" + *scene + "）" : std::string("模拟桌面（演示）");
}

}  // namespace quillet::platform
