// The quick picker at 10,000 phrases: each keystroke of a few typed queries, from the key event
// to the result list painted, on a whole panel shown on the offscreen platform. The anchor, from
// the same run, is the phrase view's plain substring filter over the same library and queries.
// Prints medians, the 90th percentile and the worst, on the wall clock, in milliseconds.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>

#include "common/json.h"
#include "common/paths.h"
#include "paint_counter.h"
#include "panel/phrases/phrase_filter.h"
#include "panel/phrases/phrase_library.h"
#include "panel/picker/quick_picker.h"
#include "panel/shell/panel_app.h"
#include "platform/sim/scene/scene_builder.h"

namespace {

using quillet::Json;

constexpr int PHRASES = 10000;
// Phrase i goes to group i % 20, so each group holds 500 of the 10,000 phrases.
constexpr int GROUPS = 20;
// The four queries have 7 + 2 + 7 + 5 = 21 letters, so 15 rounds give 315 samples for the picker
// and as many for the anchor.
constexpr int ROUNDS = 15;

// Phrases of 20 to 40 characters made of a customer-service vocabulary, the same on every run.
Json library_of(int count)
{
    static const char* const words[] = { "您好", "订单", "已经", "发货", "退款", "原路返回", "请提供", "单号",
        "物流", "预计", "三天", "送达", "售后", "客服", "为您", "查询", "地址", "修改", "优惠券", "发票",
        "开具", "感谢", "耐心", "等待", "换货", "质量", "问题", "照片", "补发", "快递", "签收", "尺码",
        "颜色", "库存", "活动", "价格", "保修", "安装", "说明书", "会员" };
    constexpr int word_count = sizeof words / sizeof *words;
    unsigned seed = 12345;
    Json library = Json::object();
    for (int i = 0; i < count; ++i) {
        std::string text;
        // size() counts bytes, and these characters take three each in UTF-8: the threshold runs
        // from 60 bytes (20 characters) to 114 (38), and the last word may overshoot it.
        while (text.size() < 60 + (i % 7) * 9) {
            // A linear congruential step: unsigned arithmetic wraps, so the fixed seed gives the
            // same sequence on every run. The picks below use shifted bits because the lowest ones
            // repeat after short periods.
            seed = seed * 1103515245U + 12345U;
            text += words[(seed >> 16) % word_count];
            if ((seed >> 8) % 5 == 0)
                text += "，";
        }
        library["分组" + std::to_string(i % GROUPS)].push_back(text);
    }
    return library;
}

void run_until_idle()
{
    // One empty pass is not enough, since handled events may post new ones: the loop ends after
    // two empty passes in a row, and a busy pass restarts the count.
    for (int quiet = 0; quiet < 2;)
        quiet = QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents) ? 0 : quiet + 1;
}

// One key into the field, then the loop until the list has painted.
double keystroke(quillet::panel::QuickPicker& picker, int key, const QString& text)
{
    // Installed before the key is sent, so that a paint during its handling counts too. The wait
    // below has no time limit: the key must lead to a repaint of the list.
    PaintCounter counter(picker.results()->viewport());
    QElapsedTimer clock;
    clock.start();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    // Delivered synchronously, so the field's own handling of the key is inside the measured time;
    // the event stays on this stack.
    QApplication::sendEvent(picker.field(), &press);
    while (counter.paints == 0)
        QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents);
    // The filter counts a paint before the viewport draws, but the clock is read after
    // processEvents returns, so the drawing is included. Work left over is drained afterwards,
    // untimed, and cannot slow the next key.
    const double ms = clock.nsecsElapsed() / 1e6;
    run_until_idle();
    return ms;
}

struct Figures {
    double median = 0;
    double p90 = 0;
    double worst = 0;
};

// Takes a copy to sort, and needs at least one sample. With 315 samples the median is index 157,
// the 90th percentile index 283 and the worst index 314.
Figures figures(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return { times[times.size() / 2], times[times.size() * 9 / 10], times.back() };
}

}  // namespace

int main(int argc, char** argv)
{
    // Must precede the QApplication, which picks its platform plugin while it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir dir;
    quillet::paths::Locations loc;
    loc.program_dir = loc.resource_dir = dir.path().toStdString();
    loc.app_support_dir = loc.program_dir / "support";
    quillet::paths::set_current(loc);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // panel is created.
    std::ofstream(loc.program_dir / "phrases.json") << library_of(PHRASES).dump();
    auto desktop = quillet::platform::SceneBuilder().virtual_time().install();
    auto app = std::make_unique<quillet::panel::PanelApp>();
    run_until_idle();

    // Pinyin in full (退款, 物流), initials alone (tk), and dingdan (订单) with its last two letters
    // swapped.
    const std::vector<std::string> queries = { "tuikuan", "tk", "dingdna", "wuliu" };
    quillet::panel::QuickPicker& picker = app->quick_picker();
    QElapsedTimer open_clock;
    open_clock.start();
    picker.open();
    // Covers the open() call alone; events it leaves queued run after the clock is read.
    const double open_ms = open_clock.nsecsElapsed() / 1e6;
    run_until_idle();

    std::vector<double> picker_times;
    std::vector<double> anchor_times;
    const quillet::phrases::Library& library = app->phrase_library().phrases();
    for (int round = 0; round < ROUNDS; ++round) {
        for (const std::string& query : queries) {
            for (std::size_t typed = 1; typed <= query.size(); ++typed) {
                const QChar letter = QChar::fromLatin1(query[typed - 1]);
                // Qt's letter keys are consecutive, so 't' gives Key_A + 19, which is Key_T. This
                // holds for queries in a to z only.
                picker_times.push_back(keystroke(picker, Qt::Key_A + (letter.unicode() - 'a'), letter));
                QElapsedTimer clock;
                clock.start();
                // The anchor gets the same prefix that the field holds after this key.
                const auto rows = quillet::panel::filter_phrases(library, "分组0", query.substr(0, typed));
                anchor_times.push_back(clock.nsecsElapsed() / 1e6);
                if (rows.size() > static_cast<std::size_t>(PHRASES))
                    return 1;
            }
            // The next query starts from an empty field. The repaint this causes is drained here,
            // or it would end the next keystroke's wait too early.
            picker.field()->clear();
            run_until_idle();
        }
    }
    const Figures picker_figures = figures(picker_times);
    const Figures anchor_figures = figures(anchor_times);
    std::printf("quick picker, %d phrases, %zu keystrokes (key event to result list painted)\n", PHRASES,
        picker_times.size());
    std::printf("  picker keystroke   median %6.2f ms   p90 %6.2f ms   worst %6.2f ms\n",
        picker_figures.median, picker_figures.p90, picker_figures.worst);
    std::printf(
        "  anchor: substring  median %6.2f ms   p90 %6.2f ms   worst %6.2f ms (filter_phrases alone)\n",
        anchor_figures.median, anchor_figures.p90, anchor_figures.worst);
    std::printf("  ratio of medians   %.2f\n", picker_figures.median / anchor_figures.median);
    std::printf("  opening (index and pinyin of every phrase, first time) %.1f ms\n", open_ms);
    // The panel goes while the simulated desktop, the application and the data folder still exist;
    // picker and library refer into it and must not be used after this.
    app.reset();
    return 0;
}
