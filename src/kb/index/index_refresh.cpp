#include "kb/index/index_refresh.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "kb/search/kb_search.h"

namespace quillet::kb {

namespace {

// Never destroyed: a detached update may still be running while the program exits.
struct Pending {
    std::mutex mutex;
    std::condition_variable idle;
    // Changed under the mutex; atomic as well because ThreadSanitizer does not see the mutex
    // taken again inside the condition variable's wait here and reports a race that is not one.
    std::atomic<int> running = 0;
};

Pending& pending()
{
    static auto* state = new Pending;
    return *state;
}

void finish_one()
{
    Pending& state = pending();
    const std::lock_guard lock(state.mutex);
    if (--state.running == 0)
        state.idle.notify_all();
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
    {
        const std::lock_guard lock(pending().mutex);
        ++pending().running;
    }
    try {
        std::thread([vault_path, db] {
            try {
                update_index(vault_path, db);
            } catch (...) {
                // The index only lags behind the vault; the next request's update tries again.
            }
            finish_one();
        }).detach();
    } catch (const std::system_error&) {
        finish_one();  // no thread could be started: nothing is left to wait for
    }
}

void wait_for_background_updates()
{
    Pending& state = pending();
    std::unique_lock lock(state.mutex);
    state.idle.wait(lock, [&] { return state.running == 0; });
}

}  // namespace quillet::kb
