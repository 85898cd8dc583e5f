#include "platform/demo/demo_windows.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include <QGuiApplication>

#include "platform/demo/client_window.h"
#include "platform/sim/simulated_desktop.h"

namespace quillet::platform {

namespace {

// Keeps one ClientWindow per client window on screen. The desktop's changes come on whatever
// thread made them (a send runs on a worker); they only post one refresh to the interface
// thread, which reads the desktop afresh, so a burst of changes costs one repaint.
class DemoWindows : public QObject {
public:
    explicit DemoWindows(SimulatedDesktop& desktop)
        : desktop_(desktop)
    {
        listener_ = desktop_.add_change_listener([this] {
            if (!refresh_posted_.exchange(true))
                QMetaObject::invokeMethod(
                    this, [this] { refresh(); }, Qt::QueuedConnection);
        });
        refresh();
    }

    ~DemoWindows() override
    {
        // After this no listener runs, and a refresh already posted goes with this object.
        desktop_.remove_change_listener(listener_);
    }

    DemoWindows(const DemoWindows&) = delete;
    DemoWindows& operator=(const DemoWindows&) = delete;

private:
    void refresh()
    {
        refresh_posted_ = false;
        const std::vector<ClientWindowView> views = desktop_.client_windows();
        std::map<std::int64_t, std::unique_ptr<ClientWindow>> kept;
        // From the back, so that windows shown for the first time stack as on the desktop.
        for (auto view = views.rbegin(); view != views.rend(); ++view) {
            auto found = windows_.find(view->window);
            std::unique_ptr<ClientWindow> window = found != windows_.end()
                ? std::move(found->second)
                : std::make_unique<ClientWindow>(desktop_, *view);
            window->show_view(*view);
            window->show();
            kept.emplace(view->window, std::move(window));
        }
        windows_ = std::move(kept);  // the windows no longer on screen close here
    }

    SimulatedDesktop& desktop_;
    std::uint64_t listener_ = 0;
    std::atomic<bool> refresh_posted_ { false };
    std::map<std::int64_t, std::unique_ptr<ClientWindow>> windows_;  // by window number
};

bool asked_for()
{
    const char* value = std::getenv(DEMO_WINDOWS_ENV);
    return value != nullptr && std::strcmp(value, "1") == 0;
}

bool on_real_display()
{
    const QString name = QGuiApplication::platformName();
    return name != QLatin1StringView("offscreen") && name != QLatin1StringView("minimal");
}

}  // namespace

std::unique_ptr<QObject> show_demo_windows()
{
    if (!asked_for())
        return nullptr;
    auto* desktop = dynamic_cast<SimulatedDesktop*>(&current());
    if (desktop == nullptr) {
        std::fprintf(stderr, "%s：演示窗口只在模拟桌面上显示\n", DEMO_WINDOWS_ENV);
        return nullptr;
    }
    if (!on_real_display()) {
        std::fprintf(stderr, "%s：没有可显示窗口的屏幕（%s），不显示演示窗口\n", DEMO_WINDOWS_ENV,
            qPrintable(QGuiApplication::platformName()));
        return nullptr;
    }
    return std::make_unique<DemoWindows>(*desktop);
}

}  // namespace quillet::platform
