// Rebuilding the phrase view's card list for a group of 100 and of 2,000 phrases, in a whole panel
// on the offscreen platform: what the rebuild itself holds the interface thread for, and the whole
// list built through the event loop and painted.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "common/json.h"
#include "common/paths.h"
#include "panel/phrases/phrase_card.h"
#include "panel/phrases/phrase_view.h"
#include "panel/shell/panel_app.h"
#include "platform/sim/scene_builder.h"

namespace {

using quillet::Json;

// A group of `count` phrases of a few dozen characters; every tenth has a picture.
Json library_of(int count)
{
    Json group = Json::array();
    for (int i = 0; i < count; ++i) {
        const std::string text = "您好，订单 " + std::to_string(i) + " 已经发货，预计三天内送达，请留意物流信息，谢谢！";
        if (i % 10 == 9)
            group.push_back(Json::array({ quillet::make_text_block(text), quillet::make_image_block("/tmp/none.png") }));
        else
            group.push_back(text);
    }
    return Json { { "常用", group } };
}

// A panel on a fresh data folder holding the library.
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
        QCoreApplication::processEvents();
    }
    quillet::panel::PhraseView& view() { return app_->phrase_view(); }

private:
    QTemporaryDir dir_;
    std::shared_ptr<quillet::platform::SimulatedDesktop> desktop_;
    std::unique_ptr<quillet::panel::PanelApp> app_;
};

// Runs the event loop until every card is built; the longest turn in milliseconds.
double finish_cards(quillet::panel::PhraseView& view, std::size_t count)
{
    double longest = 0;
    QElapsedTimer turn;
    while (static_cast<std::size_t>(view.findChildren<quillet::panel::PhraseCard*>().size()) < count) {
        turn.start();
        QCoreApplication::processEvents();
        longest = std::max(longest, turn.nsecsElapsed() / 1e6);
    }
    return longest;
}

// What a rebuild holds the interface thread for: the cards built at once.
void BM_RefreshCards(benchmark::State& state)
{
    Panel panel(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        panel.view().refresh_cards();
        state.PauseTiming();
        finish_cards(panel.view(), panel.view().visible_phrases().size());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RefreshCards)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole list built through the event loop and painted; "longest_turn_ms" is the longest the
// interface thread was held at once.
void BM_RefreshCardsToTheEnd(benchmark::State& state)
{
    Panel panel(static_cast<int>(state.range(0)));
    double longest = 0;
    for (auto _ : state) {
        QElapsedTimer first;
        first.start();
        panel.view().refresh_cards();
        longest = std::max(longest, first.nsecsElapsed() / 1e6);
        longest = std::max(longest, finish_cards(panel.view(), panel.view().visible_phrases().size()));
        panel.view().window()->repaint();
    }
    state.counters["longest_turn_ms"] = longest;
}
BENCHMARK(BM_RefreshCardsToTheEnd)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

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
