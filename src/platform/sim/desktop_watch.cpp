// Watching the simulated desktop: the clients' windows as they are shown, and the listeners told
// of every change to them.
#include "platform/sim/simulated_desktop.h"

#include "platform/sim/desktop_state.h"

namespace quillet::platform {

// Reports one view per client: only a window that is its application's main window, in an
// application with a client, is listed, front to back.
std::vector<ClientWindowView> SimulatedDesktop::client_windows() const
{
    const std::lock_guard lock(mutex_);
    std::vector<ClientWindowView> views;
    for (const SimWindow* window : windows_front_to_back(*state_)) {
        // The list holds windows of running applications only and the lock is still held, so the
        // owner is found and the pointer needs no null check.
        const SimApp* app = state_->running_app(window->owner_pid);
        if (!app->client || app->main_window != window->number)
            continue;
        const ClientState& client = *app->client;
        // An empty title counts as none, so the view then shows the application's label.
        const bool titled = window->title && !window->title->empty();
        views.push_back({ app->pid, window->number, titled ? *window->title : app->label(), window->rect(),
            client.kind, client.chat_open, client.chat, client.input, app->activations });
    }
    return views;
}

std::uint64_t SimulatedDesktop::add_change_listener(ChangeListener listener)
{
    const std::lock_guard lock(listeners_mutex_);
    const std::uint64_t handle = next_listener_++;
    listeners_.emplace(handle, std::move(listener));
    return handle;
}

void SimulatedDesktop::remove_change_listener(std::uint64_t handle)
{
    const std::lock_guard lock(listeners_mutex_);
    listeners_.erase(handle);
}

void SimulatedDesktop::notify_change()
{
    // Listeners run under this mutex, so once remove_change_listener returns on another thread,
    // the removed one is no longer running.
    const std::lock_guard lock(listeners_mutex_);
    for (const auto& [handle, listener] : listeners_)
        listener();
}

}  // namespace quillet::platform
