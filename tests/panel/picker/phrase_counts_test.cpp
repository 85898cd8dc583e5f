// The send counts in a whole panel: every successful send of a phrase (card, Ctrl+n, picker) is
// counted in phrase_stats.json; the picker and, with "phrase_order" "usage", the phrase view put
// the most sent first.
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "panel/phrases/phrase_view.h"
#include "panel/picker/quick_picker.h"
#include "panel/shell/send_pipeline.h"
#include "panel/support/panel_app_fixture.h"
#include "phrases/phrase_stats.h"

namespace quillet::panel {
namespace {

constexpr int WAIT_MS = 10000;

class PhraseCountsTest : public quillet::testing::PanelAppFixture {
protected:
    void start_with(const std::string& config)
    {
        home.write("phrases.json", R"({"常用": ["第一条", "第二条", "第三条"]})");
        home.write("config.json", config);
        start(wechat_work_scene().virtual_time());
        settle_status();
    }
    void wait_sent() const
    {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !app->send_pipeline().sending(); }, WAIT_MS));
    }
    std::vector<std::string> delivered() const
    {
        std::vector<std::string> texts;
        for (const platform::JournalEntry& entry : desktop->journal())
            if (entry.kind == "deliver")
                texts.push_back(entry.detail.value("text", std::string()));
        return texts;
    }
};

TEST_F(PhraseCountsTest, SendsAreCountedAndTheMostSentComeFirst)
{
    start_with(R"({"phrase_order": "usage"})");
    app->phrase_view().send_visible_phrase(3);
    wait_sent();
    app->phrase_view().refresh_cards();
    // Now first in the list: Ctrl+1 sends it again, and the picker offers it first.
    app->phrase_view().send_visible_phrase(1);
    wait_sent();
    EXPECT_EQ(delivered(), (std::vector<std::string> { "第三条", "第三条" }));
    EXPECT_EQ(phrases::PhraseStats().uses("常用", Json("第三条")), 2);

    ASSERT_TRUE(desktop->press_global_key("Ctrl+Alt+Space"));
    QuickPicker& picker = app->quick_picker();
    ASSERT_EQ(picker.results()->count(), 3);
    EXPECT_EQ(picker.results()->item(0)->text(), QStringLiteral("第三条  〔常用〕"));
    picker.results()->setCurrentRow(2);
    picker.send_current();
    wait_sent();
    EXPECT_EQ(delivered().back(), "第二条");
    EXPECT_EQ(phrases::PhraseStats().uses("常用", Json("第二条")), 1);
    EXPECT_TRUE(std::filesystem::exists(phrases::phrase_stats_file()));
    // The library's own file never carries the counts.
    EXPECT_EQ(quillet::testing::slurp(paths::data_file()).find("count"), std::string::npos);
}

TEST_F(PhraseCountsTest, WithoutTheSettingTheGroupKeepsItsOrder)
{
    start_with("{}");
    app->phrase_view().send_visible_phrase(3);
    wait_sent();
    app->phrase_view().refresh_cards();
    app->phrase_view().send_visible_phrase(1);
    wait_sent();
    EXPECT_EQ(delivered(), (std::vector<std::string> { "第三条", "第一条" }));
}

}  // namespace
}  // namespace quillet::panel
