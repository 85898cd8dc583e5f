// quillet: the panel. Answers --help and --version alone; else prints the banner, sets up the desktop
// services, hands over to a panel already running for this user (which shows its window), or else builds the
// panel (beside the simulated clients' windows when the demo asks for them) and runs it.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include <fontconfig/fontconfig.h>

#include <QApplication>
#include <QMessageBox>

#include "app/stop_signals.h"
#include "common/paths.h"
#include "common/runtime_folder.h"
#include "common/version.h"
#include "panel/shell/desktop/desktop_appearance.h"
#include "panel/shell/desktop/single_instance.h"
#include "panel/shell/panel_app.h"
#include "platform/default_platform.h"
#include "platform/demo/demo_windows.h"

namespace {

constexpr const char* HELP = "用法: quillet [--help | --version]\n"
                             "Quillet — IM 快捷回复助手：贴在聊天程序窗口右侧的快捷回复与 AI 草稿面板。\n"
                             "不带参数启动面板；本用户的面板已在运行时显示它。\n"
                             "\n"
                             "选项:\n"
                             "  -h, --help     显示本帮助并退出\n"
                             "      --version  显示版本并退出\n"
                             "\n"
                             "环境变量:\n"
                             "  QUILLET_PLATFORM=native|sim    所用的桌面（安装后默认 native）\n"
                             "  QUILLET_SCENE=文件             模拟桌面的场景（设置时默认 sim）\n"
                             "  QUILLET_ENABLE_DRAG_FOLLOW=1   跟随目标窗口的拖动\n"
                             "  QUILLET_APPEARANCE=dark|light  深色或浅色外观（默认随桌面）\n";

// --help and --version are answered before anything starts: no desktop, window or data file.
// Other arguments stay Qt's (-platform, -display), as they always were.
std::optional<int> answer_option(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(HELP, stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("quillet %s\n", quillet::VERSION);
            return 0;
        }
    }
    return std::nullopt;
}

void print_banner()
{
    const std::string rule(50, '=');
    std::printf("%s\n  Quillet — IM 快捷回复助手\n  请确保已授予辅助功能权限\n  桌面：%s\n%s\n", rule.c_str(),
        quillet::platform::describe_platform().c_str(), rule.c_str());
    std::fflush(stdout);
}

// Without a desktop to drive there is no panel: say why where the agent looks, then stop.
int refuse_to_start(int argc, char** argv, const char* message)
{
    std::fprintf(stderr, "%s\n", message);
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return 2;
    QApplication app(argc, argv);
    QMessageBox::critical(nullptr, QStringLiteral("Quillet"), QString::fromUtf8(message));
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (const auto status = answer_option(argc, argv))
        return *status;
    // The one-panel rule needs the session's own runtime folder; no other folder is safe to share.
    const quillet::paths::RuntimeFolder runtime = quillet::paths::runtime_folder();
    if (!runtime.problem.empty()) {
        const std::string message = "Quillet 无法启动：" + runtime.problem + "，无法保证本会话只运行一个面板";
        return refuse_to_start(argc, argv, message.c_str());
    }
    // The first text drawn reads the font configuration (some sixty files, a few milliseconds);
    // it is read here instead, while the window system connects.
    std::jthread font_config([] { FcInit(); });
    try {
        quillet::platform::install_default_platform();
    } catch (const quillet::platform::SceneError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 2;
    } catch (const std::runtime_error& error) {
        return refuse_to_start(argc, argv, error.what());
    }
    print_banner();
    QApplication app(argc, argv);
    font_config.join();
    QApplication::setApplicationName(QStringLiteral("quillet"));

    quillet::panel::SingleInstance instance(
        QString::fromStdString(runtime.path.string()), QString::fromStdString(quillet::paths::display_key()));
    if (!instance.claim()) {
        if (instance.hand_over()) {
            std::printf("Quillet 已在运行，已显示其面板\n");
            return 0;
        }
        std::fprintf(stderr, "Quillet 已在运行，但没有回应：%s\n", qPrintable(instance.socket_path()));
        return 1;
    }
    quillet::paths::make_user_data_private();
    // Before the first widget: every colour reads the appearance.
    quillet::panel::use_desktop_appearance();
    // The demo's clients come first, so that the panel snaps to a window already shown.
    const auto demo_windows = quillet::platform::show_demo_windows();
    quillet::panel::PanelApp panel;
    instance.on_hand_over([&panel] { panel.show_window(); });
    quillet::app::on_stop_signals([&panel] { panel.on_close(); });
    return panel.run();
}
