#include "im_clients/base.h"

#include <algorithm>
#include <cmath>

#include "accessibility/ax_helpers.h"
#include "im_clients/read/wechat_ocr.h"
#include "platform/platform.h"

namespace quillet::im {

namespace {

bool contains(const std::vector<std::string>& list, const std::string& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

// A window-list rectangle as Bounds, each value truncated toward zero.
Bounds truncated(const platform::WindowRect& rect)
{
    // A missing value becomes 0; -3.7 becomes -3, where rounding down would give -4.
    const auto whole
        = [](const std::optional<double>& value) { return static_cast<int>(std::trunc(value.value_or(0))); };
    return { whole(rect.x), whole(rect.y), whole(rect.width), whole(rect.height) };
}

}  // namespace

IMClientAdapter::IMClientAdapter() = default;

IMClientAdapter::IMClientAdapter(AdapterIdentity identity)
    : identity_(std::move(identity))
{
}

IMClientAdapter::~IMClientAdapter() = default;

bool IMClientAdapter::matches(const ApplicationInfo& app) const
{
    // Either test is enough; entries of the installed scan carry no bundle id, so they can match
    // by name alone.
    return contains(app_names(), app.name) || (app.bundle_id && contains(bundle_ids(), *app.bundle_id));
}

DiscoveredClient IMClientAdapter::discover(const std::vector<ApplicationInfo>& apps)
{
    std::optional<ApplicationInfo> taken;
    for (const ApplicationInfo& app : apps) {
        if (!matches(app))
            continue;
        // The first match holds the place until a running one replaces it and ends the search, so
        // list order decides between two running copies.
        if (!taken || app.running)
            taken = app;
        if (app.running)
            break;
    }
    const bool running = taken && taken->running;
    // shared_from_this throws std::bad_weak_ptr unless a shared_ptr already owns the adapter.
    return { client_id(), display_name(), taken.has_value(), running, shared_from_this(), taken };
}

void IMClientAdapter::set_runtime_app_provider(RuntimeAppProvider provider)
{
    runtime_app_provider_ = std::move(provider);
}

void IMClientAdapter::set_window_bounds_provider(WindowBoundsProvider provider)
{
    window_bounds_provider_ = std::move(provider);
}

bool IMClientAdapter::is_running()
{
    return _get_runtime_app().has_value();
}

Reach IMClientAdapter::reach()
{
    return is_running() ? Reach::Running : Reach::NotRunning;
}

bool IMClientAdapter::activate()
{
    return ax::activate_running(_get_runtime_app());
}

std::optional<Bounds> IMClientAdapter::window_bounds()
{
    // The provider's answer is final: when it returns nothing, the window list is not tried.
    if (window_bounds_provider_)
        return window_bounds_provider_();
    return _get_ax_window_bounds();
}

std::vector<ChatMessage> IMClientAdapter::read_chat_messages(int)
{
    throw UnsupportedClientAction(display_name() + " 的聊天读取能力尚未验证");
}

SendResult IMClientAdapter::send_blocks(const BlockList&)
{
    throw UnsupportedClientAction(display_name() + " 的发送能力尚未验证");
}

SendResult IMClientAdapter::send_text(const std::string& text)
{
    return send_blocks({ make_text_block(text) });
}

std::optional<AXProbe> IMClientAdapter::probe() const
{
    return get_probe(client_id());
}

bool IMClientAdapter::needs_accessibility() const
{
    const std::optional<AXProbe> expected = probe();
    return !expected || expected->uses_ax;
}

bool IMClientAdapter::main_window_shown() const
{
    return wechat_ocr::find_main_window().has_value();
}

std::optional<platform::RunningApplication> IMClientAdapter::_get_runtime_app() const
{
    if (runtime_app_provider_)
        return runtime_app_provider_();
    for (const platform::RunningApplication& app : platform::current().running_applications()) {
        if (contains(app_names(), app.localized_name.value_or(""))
            || contains(bundle_ids(), app.bundle_identifier.value_or("")))
            return app;
    }
    return std::nullopt;
}

std::optional<Bounds> IMClientAdapter::_get_ax_window_bounds() const
{
    const auto app = _get_runtime_app();
    if (!app)
        return std::nullopt;
    std::optional<Bounds> named;
    std::optional<Bounds> largest;
    double largest_area = 0;
    for (const platform::WindowDescription& window : platform::current().on_screen_windows()) {
        // A window without a layer counts as -1 and is skipped along with those off layer 0.
        if (window.owner_pid != app->process_identifier || window.layer.value_or(-1) != 0)
            continue;
        const platform::WindowRect rect = window.bounds.value_or(platform::WindowRect {});
        const double area = rect.width.value_or(0) * rect.height.value_or(0);
        if (area <= 0)
            continue;
        // The first window titled with one of app_names wins over a larger one.
        if (!named && contains(app_names(), window.name.value_or("")))
            named = truncated(rect);
        // Strictly greater, so the earlier of two equal windows stays.
        if (area > largest_area) {
            largest_area = area;
            largest = truncated(rect);
        }
    }
    return named ? named : largest;
}

const TakeoverCapabilities& DiscoveredClient::capabilities() const
{
    // Static because a reference is returned; without an adapter the client counts as unverified.
    static const TakeoverCapabilities none;
    return adapter ? adapter->capabilities() : none;
}

std::string DiscoveredClient::status_text() const
{
    if (!installed)
        return "未安装";
    if (!running)
        return "未运行";
    if (!capabilities().verified && !connected)
        return "待验证";
    return "已连接";
}

std::string DiscoveredClient::menu_label() const
{
    return display_name + " \u00B7 " + status_text();
}

}  // namespace quillet::im
