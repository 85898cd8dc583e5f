#include "kb/index_refresh.h"

#include <chrono>
#include <future>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "kb/kb_search.h"

namespace quillet::kb {

namespace {

// Never destroyed: a detached update may still be running while the program exits.
struct Pending {
    std::mutex mutex;
    std::vector<std::shared_future<void>> updates;
};

Pending& pending()
{
    static auto* updates = new Pending;
    return *updates;
}

bool finished(const std::shared_future<void>& update)
{
    return update.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

}  // namespace

void start_background_update(const std::string& vault_path, const std::string& db_path)
{
    std::string db;
    try {
        db = db_path.empty() ? get_db_path() : db_path;
    } catch (...) {
        return;  // no cache folder: the search finds nothing either
    }
    std::packaged_task<void()> update([vault_path, db] {
        try {
            update_index(vault_path, db);
        } catch (...) {
            // The index only lags behind the vault; the next request's update tries again.
        }
    });
    Pending& state = pending();
    const std::lock_guard lock(state.mutex);
    std::erase_if(state.updates, finished);
    state.updates.push_back(update.get_future().share());
    try {
        std::thread(std::move(update)).detach();
    } catch (const std::system_error&) {
        // The task was dropped unrun, which readies its future: nothing is left to wait for.
    }
}

void wait_for_background_updates()
{
    std::vector<std::shared_future<void>> updates;
    {
        const std::lock_guard lock(pending().mutex);
        updates = pending().updates;
    }
    for (const auto& update : updates)
        update.wait();
}

}  // namespace quillet::kb
