// The phrase view as the agent meets it: a whole panel, shown on the offscreen platform, with the
// event loop run until it is idle. Figures: the first frame of the phrase view after the switch
// from the draft view, one search (the debounce left out) to the new list painted, and scrolling
// through the list; each with the longest turn of the event loop, on the wall clock and in
// processor time. The anchor, from the same run, is the same measurement on a library of one
// phrase.
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "common/block.h"
#include "common/json.h"
#include "common/paths.h"
#include "paint_counter.h"
#include "panel/phrases/card_list.h"
#include "panel/phrases/phrase_view.h"
#include "panel/shell/panel_app.h"
#include "platform/sim/scene/scene_builder.h"

namespace {

// The longest turns of the event loop, on the wall clock and in processor time of this thread.
// A turn long on the wall but short in processor time waited for the machine (other processes
// on its cores), not for the panel.
struct LongestTurn {
    double wall_ms = 0;
    double cpu_ms = 0;

    void add(const LongestTurn& other)
    {
        wall_ms = std::max(wall_ms, other.wall_ms);
        cpu_ms = std::max(cpu_ms, other.cpu_ms);
    }
};

class TurnTimer {
public:
    TurnTimer() { start(); }
    void start()
    {
        wall_.start();
        cpu_start_ = thread_cpu_ms();
    }
    LongestTurn elapsed() const { return { wall_.nsecsElapsed() / 1e6, thread_cpu_ms() - cpu_start_ }; }

private:
    static double thread_cpu_ms()
    {
        timespec now {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
    }

    QElapsedTimer wall_;
    double cpu_start_ = 0;
};

using quillet::Json;

// A group of `count` phrases of a few dozen characters; every tenth has a picture.
Json library_of(int count)
{
    Json group = Json::array();
    for (int i = 0; i < count; ++i) {
        const std::string text
            = "您好，订单 " + std::to_string(i) + " 已经发货，预计三天内送达，请留意物流信息，谢谢！";
        if (i % 10 == 9)
            group.push_back(
                Json::array({ quillet::make_text_block(text), quillet::make_image_block("/tmp/none.png") }));
        else
            group.push_back(text);
    }
    return Json { { "常用", group } };
}

// A shown panel on a fresh data folder holding the library, in the draft view as at start.
class Panel {
public:
    explicit Panel(int count)
    {
        quillet::paths::Locations loc;
        loc.program_dir = loc.resource_dir = dir_.path().toStdString();
        loc.app_support_dir = loc.program_dir / "support";
        quillet::paths::set_current(loc);
        std::ofstream(loc.program_dir / "phrases.json") << library_of(count).dump();
        desktop_ = quillet::platform::SceneBuilder().virtual_time().install();
        app_ = std::make_unique<quillet::panel::PanelApp>();
        run_until_idle();
    }
    quillet::panel::PanelApp& app() { return *app_; }
    quillet::panel::PhraseView& view() { return app_->phrase_view(); }
    quillet::panel::CardList& list()
    {
        return *view().findChild<quillet::panel::CardList*>(QStringLiteral("card_list"));
    }
    QLineEdit& search() { return *view().findChild<QLineEdit*>(QStringLiteral("phrase_search")); }

    // Runs the event loop until nothing is left to do; its longest turn.
    static LongestTurn run_until_idle()
    {
        LongestTurn longest;
        TurnTimer turn;
        for (int quiet = 0; quiet < 2;) {
            turn.start();
            const bool busy = QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents);
            longest.add(turn.elapsed());
            quiet = busy ? 0 : quiet + 1;
        }
        return longest;
    }

private:
    QTemporaryDir dir_;
    std::shared_ptr<quillet::platform::SimulatedDesktop> desktop_;
    std::unique_ptr<quillet::panel::PanelApp> app_;
};

// What one change costs until the card list has painted and until the loop is idle. The change
// must leave cards to show: an empty result hides the list.
struct Frame {
    double first_frame_ms = 0;
    LongestTurn longest_turn;
};

// Runs `change` (as one turn) and the event loop until the card list's viewport has painted.
template <typename Change> Frame measure(Panel& panel, Change change)
{
    PaintCounter counter(panel.list().viewport());
    QElapsedTimer clock;
    clock.start();
    TurnTimer turn;
    change();
    Frame frame;
    frame.longest_turn.add(turn.elapsed());
    while (counter.paints == 0) {
        turn.start();
        QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents);
        frame.longest_turn.add(turn.elapsed());
    }
    frame.first_frame_ms = clock.nsecsElapsed() / 1e6;
    frame.longest_turn.add(Panel::run_until_idle());
    return frame;
}

Frame switch_to_phrases(Panel& panel)
{
    panel.app().switch_mode(QStringLiteral("ai"));
    Panel::run_until_idle();
    return measure(panel, [&] { panel.app().switch_mode(QStringLiteral("phrases")); });
}

// Reports the frames of the iterations against the anchor's.
void report_turns(benchmark::State& state, const LongestTurn& longest)
{
    state.counters["longest_turn_ms"] = longest.wall_ms;
    state.counters["longest_turn_cpu_ms"] = longest.cpu_ms;
}

void report(benchmark::State& state, const Frame& worst, double anchor_ms)
{
    report_turns(state, worst.longest_turn);
    state.counters["anchor_1_phrase_ms"] = anchor_ms;
}

void BM_SwitchToPhraseView(benchmark::State& state)
{
    Panel anchor(1);
    Panel panel(static_cast<int>(state.range(0)));
    Frame worst;
    double anchor_ms = 1e300;
    for (auto _ : state) {
        const Frame frame = switch_to_phrases(panel);
        state.SetIterationTime(frame.first_frame_ms / 1e3);
        worst.longest_turn.add(frame.longest_turn);
        anchor_ms = std::min(anchor_ms, switch_to_phrases(anchor).first_frame_ms);
    }
    report(state, worst, anchor_ms);
}
BENCHMARK(BM_SwitchToPhraseView)
    ->Arg(100)
    ->Arg(2000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// One search on 2,000 phrases: 0 a query every phrase matches, 1 one that matches about a
// twentieth. Each iteration goes back to the group's list first, outside the timing.
void BM_SearchToPaintedList(benchmark::State& state)
{
    const QString query = state.range(0) == 0 ? QStringLiteral("您好") : QStringLiteral("订单 1");
    Panel anchor(1);
    Panel panel(2000);
    for (Panel* shown : { &anchor, &panel }) {
        shown->app().switch_mode(QStringLiteral("phrases"));
        Panel::run_until_idle();
    }
    const auto search = [](Panel& shown, const QString& text) {
        return measure(shown, [&] {
            // The debounce is left out: the text is set quietly and the list rebuilt at once.
            const QSignalBlocker quiet(&shown.search());
            shown.search().setText(text);
            shown.view().refresh_cards();
        });
    };
    Frame worst;
    double anchor_ms = 1e300;
    for (auto _ : state) {
        const Frame frame = search(panel, query);
        state.SetIterationTime(frame.first_frame_ms / 1e3);
        worst.longest_turn.add(frame.longest_turn);
        search(panel, QString());
        // The anchor's one phrase matches this query, so its list is painted, never hidden.
        anchor_ms = std::min(anchor_ms, search(anchor, QStringLiteral("您好")).first_frame_ms);
        search(anchor, QString());
    }
    state.SetLabel(state.range(0) == 0 ? "matches all" : "matches a twentieth");
    report(state, worst, anchor_ms);
}
BENCHMARK(BM_SearchToPaintedList)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Scrolling through 2,000 cards a page at a time, each page painted; the time is per page.
void BM_ScrollThrough(benchmark::State& state)
{
    Panel panel(2000);
    panel.app().switch_mode(QStringLiteral("phrases"));
    Panel::run_until_idle();
    QScrollBar* bar = panel.list().verticalScrollBar();
    Frame worst;
    int pages = 0;
    for (auto _ : state) {
        bar->setValue(bar->minimum());
        Panel::run_until_idle();
        QElapsedTimer clock;
        clock.start();
        pages = 0;
        while (bar->value() < bar->maximum()) {
            const Frame frame = measure(panel, [&] { bar->setValue(bar->value() + bar->pageStep()); });
            worst.longest_turn.add(frame.longest_turn);
            ++pages;
        }
        state.SetIterationTime(clock.nsecsElapsed() / 1e9 / std::max(pages, 1));
    }
    state.counters["pages"] = pages;
    report_turns(state, worst.longest_turn);
}
BENCHMARK(BM_ScrollThrough)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
