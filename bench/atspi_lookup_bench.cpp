// The accessibility lookups on a real GTK program (Gajim, started by bench/atspi_bench.py): the
// chat input found as the send's focus finds it, and a 100-message chat read as the reader reads
// it, each against a bare AT-SPI breadth-first walk doing the same in the same run, interleaved.
//
//     atspi_lookup_bench PID MESSAGES   (DISPLAY and DBUS_SESSION_BUS_ADDRESS of Gajim's desktop)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QGuiApplication>

#include <atspi/atspi.h>

#include "im_clients/chat_program_adapter.h"
#include "im_clients/focus/focus_lowest.h"
#include "im_clients/profiles/client_profiles.h"
#include "im_clients/read/read_accessibility.h"
#include "platform/native/atspi/atspi_connection.h"
#include "platform/native/native_desktop.h"
#include "platform/platform.h"

namespace {

// Each of the four timings gets one sample per round, so every median below is taken over 30
// samples.
constexpr int ROUNDS = 30;

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start)
{
    // The double period keeps the fraction, so 1,500 µs comes out as 1.5 and not 1.
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Takes a copy, because nth_element reorders it. The samples must not be empty. For an even count
// this is the upper of the two middle values: with 30 samples, index 15, the 16th smallest.
double median(std::vector<double> samples)
{
    std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
    return samples[samples.size() / 2];
}

// A reference libatspi handed out, released at the end of its scope.
struct Held {
    // Null means that nothing is owned: either libatspi gave no object, or the reference was moved
    // on to another Held.
    AtspiAccessible* object = nullptr;
    explicit Held(AtspiAccessible* taken)
        : object(taken)
    {
    }
    // A copy would release the same reference twice. With assignment deleted as well, a Held can
    // only be handed on by move construction.
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    Held(Held&& other) noexcept
        : object(std::exchange(other.object, nullptr))
    {
    }
    ~Held()
    {
        if (object != nullptr)
            g_object_unref(object);
    }
};

// The anchor's own reads: each one call of libatspi's, errors taken as "nothing".
bool has_state(AtspiAccessible* object, AtspiStateType state)
{
    // The state set is a reference of its own and is released here; a missing set reads as the
    // state being absent.
    AtspiStateSet* states = atspi_accessible_get_state_set(object);
    const bool has = states != nullptr && atspi_state_set_contains(states, state) != 0;
    if (states != nullptr)
        g_object_unref(states);
    return has;
}

AtspiRect extents(AtspiAccessible* object)
{
    // An object without a component interface, or whose extents cannot be read, keeps this empty
    // box, which the width and height test in bare_read_chat turns away.
    AtspiRect box { 0, 0, 0, 0 };
    AtspiComponent* component = atspi_accessible_get_component_iface(object);
    if (component == nullptr)
        return box;
    if (AtspiRect* rect = atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, nullptr)) {
        box = *rect;
        g_free(rect);
    }
    g_object_unref(component);
    return box;
}

std::string text_of(AtspiAccessible* object)
{
    std::string out;
    if (AtspiText* text = atspi_accessible_get_text_iface(object)) {
        const gint count = atspi_text_get_character_count(text, nullptr);
        gchar* value = atspi_text_get_text(text, 0, count, nullptr);
        out = value != nullptr ? value : "";
        g_free(value);
        g_object_unref(text);
    }
    // The name stands in both when there is no text interface and when its text is empty.
    if (out.empty()) {
        gchar* name = atspi_accessible_get_name(object, nullptr);
        out = name != nullptr ? name : "";
        g_free(name);
    }
    return out;
}

// Breadth first below `root`: every descendant for which `take` says so.
std::vector<Held> walk(AtspiAccessible* root, const std::function<bool(AtspiAccessible*, AtspiRole)>& take)
{
    std::vector<Held> taken;
    std::deque<Held> queue;
    // The queue's Held will release one reference, and the caller keeps its own to `root`, so an
    // extra one is taken here.
    queue.emplace_back(static_cast<AtspiAccessible*>(g_object_ref(root)));
    bool first = true;
    while (!queue.empty()) {
        Held node = std::move(queue.front());
        queue.pop_front();
        const int count = atspi_accessible_get_child_count(node.object, nullptr);
        // Children are queued before the node itself is tested, so the walk goes on below a node
        // that `take` accepts, and nested matches are found too.
        for (int i = 0; i < count; ++i) {
            if (AtspiAccessible* child = atspi_accessible_get_child_at_index(node.object, i, nullptr))
                queue.emplace_back(child);
        }
        // The root is never offered to `take`. The children have been read by now, so the node can
        // be moved into the result.
        if (!first && take(node.object, atspi_accessible_get_role(node.object, nullptr)))
            taken.push_back(std::move(node));
        first = false;
    }
    return taken;
}

std::optional<Held> bare_application(int pid)
{
    Held desktop(atspi_get_desktop(0));
    const int count = atspi_accessible_get_child_count(desktop.object, nullptr);
    for (int i = 0; i < count; ++i) {
        // A child that does not match is released at the end of its turn; the match is moved out
        // to the caller, who then owns it.
        Held app(atspi_accessible_get_child_at_index(desktop.object, i, nullptr));
        if (app.object != nullptr
            && static_cast<int>(atspi_accessible_get_process_id(app.object, nullptr)) == pid)
            return app;
    }
    return std::nullopt;
}

// Covers both input fields and displayed text; the callers tell them apart by the editable state.
bool is_text(AtspiRole role)
{
    return role == ATSPI_ROLE_TEXT || role == ATSPI_ROLE_ENTRY || role == ATSPI_ROLE_PARAGRAPH
        || role == ATSPI_ROLE_LABEL || role == ATSPI_ROLE_STATIC;
}

// The anchor of the focus: the lowest editable multi-line text of the application.
bool bare_find_input(int pid)
{
    const auto app = bare_application(pid);
    if (!app)
        return false;
    // The role is already at hand, so it is tested first, and the state calls are made only for
    // objects with a text role.
    const std::vector<Held> inputs = walk(app->object, [](AtspiAccessible* object, AtspiRole role) {
        return is_text(role) && has_state(object, ATSPI_STATE_EDITABLE)
            && has_state(object, ATSPI_STATE_ENABLED) && has_state(object, ATSPI_STATE_MULTI_LINE);
    });
    // y grows downwards, so the largest top edge is the lowest input: tops of 200 and 640 give
    // 640. Only whether there was an input is returned.
    std::optional<int> lowest;
    for (const Held& input : inputs)
        lowest = std::max(lowest.value_or(extents(input.object).y), extents(input.object).y);
    return lowest.has_value();
}

// The anchor of the read: the rightmost list on screen of the largest window, and the texts of
// each of its rows; the number of rows with texts.
int bare_read_chat(int pid)
{
    const auto app = bare_application(pid);
    if (!app)
        return 0;
    std::optional<Held> window;
    // Starts below zero so that even a window of no area is taken when there is no other; on equal
    // areas the earlier window stays.
    long largest = -1;
    const int windows = atspi_accessible_get_child_count(app->object, nullptr);
    for (int i = 0; i < windows; ++i) {
        Held candidate(atspi_accessible_get_child_at_index(app->object, i, nullptr));
        const AtspiRect box = extents(candidate.object);
        if (candidate.object != nullptr && static_cast<long>(box.width) * box.height > largest) {
            largest = static_cast<long>(box.width) * box.height;
            // Held has no assignment, so emplace destroys the previous window, releasing its
            // reference, and move-constructs the new one.
            window.emplace(std::move(candidate));
        }
    }
    if (!window)
        return 0;
    std::vector<Held> lists = walk(window->object, [](AtspiAccessible*, AtspiRole role) {
        return role == ATSPI_ROLE_LIST || role == ATSPI_ROLE_LIST_BOX || role == ATSPI_ROLE_TREE;
    });
    // Borrowed from `lists`, which has to stay alive until the rows have been walked.
    AtspiAccessible* container = nullptr;
    int right_x = 0;
    for (const Held& list : lists) {
        const AtspiRect box = extents(list.object);
        // The null test admits a first list at x = 0, which is not greater than the initial
        // right_x. With lists at x = 0 and x = 260, the second one wins.
        if (box.x >= 0 && box.width > 1 && box.height > 1 && (container == nullptr || box.x > right_x)) {
            container = list.object;
            right_x = box.x;
        }
    }
    if (container == nullptr)
        return 0;
    int messages = 0;
    const std::vector<Held> rows = walk(container, [](AtspiAccessible*, AtspiRole role) {
        return role == ATSPI_ROLE_LIST_ITEM || role == ATSPI_ROLE_TABLE_ROW || role == ATSPI_ROLE_TREE_ITEM;
    });
    for (const Held& row : rows) {
        std::vector<std::string> texts;
        for (const Held& text : walk(row.object, [](AtspiAccessible*object, AtspiRole role) {
                 return is_text(role) && !has_state(object, ATSPI_STATE_EDITABLE);
             }))
            texts.push_back(text_of(text.object));
        // A row counts once however many texts it has, and also when those texts are empty
        // strings.
        messages += texts.empty() ? 0 : 1;
    }
    return messages;
}

const quillet::im::ChatProgramProfile* gajim_profile()
{
    for (const quillet::im::ChatProgramProfile& profile : quillet::im::default_client_profiles()) {
        if (profile.id == "gajim")
            return &profile;
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: atspi_lookup_bench PID MESSAGES\n");
        return 2;
    }
    const int pid = std::atoi(argv[1]);
    const int expected = std::atoi(argv[2]);
    QGuiApplication app(argc, argv);
    quillet::platform::install(quillet::platform::make_native_desktop());
    const quillet::im::ChatProgramProfile* profile = gajim_profile();
    if (profile == nullptr) {
        std::fprintf(stderr, "atspi_lookup_bench: no shipped profile for Gajim\n");
        return 1;
    }
    quillet::im::ChatProgramAdapter gajim(*profile);

    // The chat fills as Gajim receives the messages; the read waits for all of them.
    const auto waiting = Clock::now();
    // Kept outside the loop so that the timeout message can say how many messages were seen last.
    std::size_t read = 0;
    // Asks for ten more than expected and stops once at least the expected number is there: for
    // 100, up to 110 are requested.
    while ((read = gajim.read_chat_messages(expected + 10).size()) < static_cast<std::size_t>(expected)) {
        // The limit of two minutes is checked between reads, so it does not interrupt a read under
        // way.
        if (ms_since(waiting) > 120000) {
            std::fprintf(stderr, "atspi_lookup_bench: Gajim shows %zu of %d messages\n", read, expected);
            return 1;
        }
        QGuiApplication::processEvents();
    }

    std::vector<double> find_ms;
    std::vector<double> bare_find_ms;
    std::vector<double> read_ms;
    std::vector<double> bare_read_ms;
    int bare_messages = 0;
    std::size_t own = 0;
    // One failed lookup, by either side and in any round, leaves this false for good.
    bool found = true;
    for (int round = 0; round < ROUNDS; ++round) {
        auto start = Clock::now();
        // After a failure the && skips the lookup, and the samples that follow time nothing; they
        // are not printed, since the run then ends with an error.
        found = found && quillet::im::find_lowest_input(gajim).has_value();
        find_ms.push_back(ms_since(start));
        start = Clock::now();
        const std::vector<quillet::ChatMessage> messages = quillet::im::read_accessibility(gajim, expected);
        read_ms.push_back(ms_since(start));
        // Overwritten every round, like `own` and `bare_messages`, so the counts printed are those
        // of the last round. The counting falls outside both timed spans.
        read = messages.size();
        own = static_cast<std::size_t>(std::count_if(messages.begin(), messages.end(),
            [](const quillet::ChatMessage& message) { return message.sender == "我"; }));

        // The bare walks make libatspi calls of their own, under the desktop's lock like its calls.
        std::lock_guard lock(quillet::platform::atspi_lock());
        // The clock starts after the lock is held, so waiting for it is not charged to the anchor.
        // The lock is released at the end of the round, before the next timed lookup.
        start = Clock::now();
        // The call stands before the && so that the bare walk runs in every round, whatever
        // `found` already is.
        found = bare_find_input(pid) && found;
        bare_find_ms.push_back(ms_since(start));
        start = Clock::now();
        bare_messages = bare_read_chat(pid);
        bare_read_ms.push_back(ms_since(start));
    }
    if (!found) {
        std::fprintf(stderr, "atspi_lookup_bench: Gajim's input was not found\n");
        return 1;
    }
    // A ratio above 1 means slower than the bare walk: 12 ms against 8 ms prints 1.50. The budgets
    // are only printed and do not affect the exit status.
    std::printf("input of Gajim found: median %.2f ms (budget 50 ms); anchor, bare AT-SPI walk: %.2f ms; "
                "ratio %.2f\n",
        median(find_ms), median(bare_find_ms), median(find_ms) / median(bare_find_ms));
    std::printf("chat of %zu messages (%zu of them the agent's) read: median %.2f ms (budget 100 ms); "
                "anchor, bare AT-SPI walk "
                "(%d rows with texts): %.2f ms; ratio %.2f\n",
        read, own, median(read_ms), bare_messages, median(bare_read_ms),
        median(read_ms) / median(bare_read_ms));
    quillet::platform::install(nullptr);
    return 0;
}
