#include "kb/index/vault_walk.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <utility>
#include <vector>

#include "kb/index/folder_listing.h"

namespace quillet::kb {

namespace {

// A folder of the walk: listed by a worker, then visited by the calling thread.
struct PendingFolder {
    FolderListing listing;  // only its path until a worker has listed the folder
    std::vector<std::unique_ptr<PendingFolder>> subfolders;  // in the order of the listing
    bool listed = false;  // under FolderLister's mutex
};

// Lists the folders of a vault ahead of the walk, on a few threads and on the walk's own while
// it would otherwise wait, in an order close to the walk's: the subfolders of a folder just
// listed go on top of a stack, the first one last.
class FolderLister {
public:
    FolderLister(const std::string& root_prefix, PendingFolder& root)
        : root_prefix_(root_prefix)
    {
        to_list_.push_back(&root);
        // The walk's own thread lists as well, so one core is left to it.
        const unsigned cores = std::max(std::thread::hardware_concurrency(), 1U);
        const unsigned count = std::clamp(cores - 1, 1U, MAX_WORKERS);
        for (unsigned i = 0; i < count; ++i)
            workers_.emplace_back([this](std::stop_token stop) { work(stop); });
    }

    // Returns once `folder` is listed, meanwhile listing others that wait; rethrows what a
    // worker failed with instead.
    void wait_for(const PendingFolder& folder)
    {
        std::unique_lock lock(mutex_);
        while (!folder.listed) {
            if (failure_)
                std::rethrow_exception(failure_);
            // Listing the next folder costs about what a wake-up from another core does, and
            // the folder is needed soon anyway.
            if (to_list_.empty())
                listed_.wait(lock);
            else
                list_top(lock);
        }
    }

private:
    // Listing is cheap work: more threads than this only queue up for the same disk and lock.
    static constexpr unsigned MAX_WORKERS = 3;

    void work(const std::stop_token& stop)
    {
        std::unique_lock lock(mutex_);
        try {
            // The wait returns true on a stop request too when folders are left: they are not listed.
            while (queued_.wait(lock, stop, [this] { return !to_list_.empty(); }) && !stop.stop_requested())
                list_top(lock);
        } catch (...) {
            if (!lock.owns_lock())
                lock.lock();
            failure_ = std::current_exception();
            listed_.notify_one();
        }
    }

    // Lists the folder on top of the stack, without the lock while it works.
    void list_top(std::unique_lock<std::mutex>& lock)
    {
        PendingFolder& folder = *to_list_.back();
        to_list_.pop_back();
        lock.unlock();
        list(folder);
        lock.lock();
        folder.listed = true;
        for (auto sub = folder.subfolders.rbegin(); sub != folder.subfolders.rend(); ++sub)
            to_list_.push_back(sub->get());
        if (!folder.subfolders.empty())
            queued_.notify_all();
        listed_.notify_one();
    }

    void list(PendingFolder& folder) const
    {
        folder.listing = list_folder(std::move(folder.listing.path), root_prefix_);
        for (const ListedEntry& entry : folder.listing.entries) {
            if (!entry.folder)
                continue;
            auto& sub = folder.subfolders.emplace_back(std::make_unique<PendingFolder>());
            sub->listing.path.assign(folder.listing.path).append(folder.listing.name(entry)).push_back('/');
        }
    }

    const std::string& root_prefix_;
    std::mutex mutex_;
    std::condition_variable_any queued_;  // for the workers
    std::condition_variable listed_;  // for the walk
    std::vector<PendingFolder*> to_list_;
    std::exception_ptr failure_;
    // Last, so that they are stopped and joined first, on every way out of the walk and of this
    // constructor: a worker finishes the folder in hand.
    std::vector<std::jthread> workers_;
};

// A folder the walk is in: the next of its entries, and its descriptor, open while its notes
// are visited and closed while a subfolder is walked, so that depth costs no descriptors.
struct Visit {
    explicit Visit(PendingFolder& pending)
        : folder(&pending)
    {
    }

    PendingFolder* folder;
    std::size_t next_entry = 0;
    std::size_t next_subfolder = 0;
    FolderFd fd;
};

}  // namespace

std::string join_path(const std::string& base, const std::string& name)
{
    if (base.empty() || base.ends_with('/'))
        return base + name;
    return base + '/' + name;
}

void walk_vault(const std::string& vault, const std::function<void(const VaultNote& note)>& on_note)
{
    const std::string root_prefix = join_path(vault, "");
    PendingFolder root;
    root.listing.path = root_prefix;
    FolderLister lister(root_prefix, root);
    lister.wait_for(root);
    // An explicit stack keeps deep folder trees off the call stack.
    std::vector<Visit> stack;
    stack.emplace_back(root);
    // One path buffer for every note: no allocation per note.
    std::string path;
    while (!stack.empty()) {
        Visit& visit = stack.back();
        const FolderListing& listing = visit.folder->listing;
        if (visit.next_entry == listing.entries.size()) {
            stack.pop_back();
            // The subtree is done: its listings go.
            if (!stack.empty())
                stack.back().folder->subfolders[stack.back().next_subfolder - 1].reset();
            continue;
        }
        const ListedEntry& entry = listing.entries[visit.next_entry++];
        if (entry.folder) {
            visit.fd.close();
            PendingFolder& sub = *visit.folder->subfolders[visit.next_subfolder++];
            lister.wait_for(sub);
            stack.emplace_back(sub);
            continue;
        }
        // The folder is opened again here, for the notes that sort after a subfolder too.
        if (visit.fd.get() < 0 && !visit.fd.open(listing.path))
            continue;
        path.assign(listing.path).append(listing.name(entry));
        on_note(VaultNote { path, visit.fd.get(), listing.c_name(entry), entry.mtime });
    }
}

}  // namespace quillet::kb
