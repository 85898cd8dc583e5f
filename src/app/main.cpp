// quillet: the panel. Prints the banner, sets up the desktop services, hands over to a panel
// already running for this user (which shows its window), or else builds the panel (beside the
// simulated clients' windows when the demo asks for them) and runs it.
#include <cstdio>
#include <string>
#include <thread>

#include <fontconfig/fontconfig.h>

#include <QApplication>
#include <QMessageBox>

#include "app/stop_signals.h"
#include "common/paths.h"
#include "common/runtime_folder.h"
#include "panel/shell/panel_app.h"
#include "panel/shell/single_instance.h"
#include "platform/default_platform.h"
#include "platform/demo/demo_windows.h"

namespace {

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
    // The demo's clients come first, so that the panel snaps to a window already shown.
    const auto demo_windows = quillet::platform::show_demo_windows();
    quillet::panel::PanelApp panel;
    instance.on_hand_over([&panel] { panel.show_window(); });
    quillet::app::on_stop_signals([&panel] { panel.on_close(); });
    return panel.run();
}
