// The quick picker in a whole panel on the simulated desktop: its global key opens it over every
// group, pinyin finds the phrase, the arrows choose, Return sends into the chat and Escape hands
// the focus back to the chat program.
#include "panel/picker/quick_picker.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "panel/phrases/phrase_library.h"
#include "panel/shell/send_pipeline.h"
#include "panel/support/panel_app_fixture.h"

namespace quillet::panel {
namespace {

constexpr int WAIT_MS = 10000;

class QuickPickerTest : public quillet::testing::PanelAppFixture {
protected:
    void SetUp() override
    {
        home.write("phrases.json",
            R"({"售后": ["退款已原路返回", "请提供订单号"], "售前": ["您好，在的", "退货地址发您"]})");
        auto scene = wechat_work_scene();
        scene.app("Firefox", "org.mozilla.firefox", 4201).window(5201, "Firefox", { 0, 0, 400, 300 });
        start(scene.virtual_time());
        settle_status();
        picker = &app->quick_picker();
    }
    std::vector<QString> rows() const
    {
        std::vector<QString> texts;
        for (int row = 0; row < picker->results()->count(); ++row)
            texts.push_back(picker->results()->item(row)->text());
        return texts;
    }
    std::vector<std::string> delivered() const
    {
        std::vector<std::string> texts;
        for (const platform::JournalEntry& entry : desktop->journal())
            if (entry.kind == "deliver")
                texts.push_back(entry.detail.value("text", std::string()));
        return texts;
    }
    void open()
    {
        ASSERT_TRUE(desktop->press_global_key("Ctrl+Alt+Space"));
        ASSERT_TRUE(picker->isVisible());
        ASSERT_TRUE(QTest::qWaitForWindowActive(picker));
    }

    QuickPicker* picker = nullptr;
};

TEST_F(QuickPickerTest, FindsByPinyinAcrossGroupsAndSendsTheChosenOne)
{
    open();
    EXPECT_EQ(rows().size(), 4U);
    QTest::keyClicks(picker->field(), QStringLiteral("tui"));
    EXPECT_EQ(rows(),
        (std::vector<QString> {
            QStringLiteral("退款已原路返回  〔售后〕"), QStringLiteral("退货地址发您  〔售前〕") }));
    QTest::keyClick(picker->field(), Qt::Key_Down);
    EXPECT_EQ(picker->results()->currentRow(), 1);
    QTest::keyClick(picker->field(), Qt::Key_Down);
    EXPECT_EQ(picker->results()->currentRow(), 0);
    QTest::keyClick(picker->field(), Qt::Key_Up);
    QTest::keyClick(picker->field(), Qt::Key_Return);
    EXPECT_FALSE(picker->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !app->send_pipeline().sending(); }, WAIT_MS));
    EXPECT_EQ(delivered(), std::vector<std::string> { "退货地址发您" });

    // Opened again it starts from an empty query; initials and a typo find their phrase.
    open();
    EXPECT_TRUE(picker->field()->text().isEmpty());
    const struct {
        const char* query;
        std::vector<QString> rows;
    } cases[] = {
        { "tk", { QStringLiteral("退款已原路返回  〔售后〕") } },
        { "dingdna", { QStringLiteral("请提供订单号  〔售后〕") } },
        { "在", { QStringLiteral("您好，在的  〔售前〕") } },
        { "zzz", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        // Typed through an input method for Chinese: the field's text changes at once.
        picker->field()->setText(QString::fromUtf8(c.query));
        EXPECT_EQ(rows(), c.rows);
    }
    // Return with nothing found sends nothing and keeps the picker open.
    QTest::keyClick(picker->field(), Qt::Key_Return);
    EXPECT_TRUE(picker->isVisible());
    EXPECT_FALSE(app->send_pipeline().sending());
}

TEST_F(QuickPickerTest, EscapeClosesAndGivesTheFocusBackToTheChatProgram)
{
    ASSERT_TRUE(desktop->activate_application(4201));
    open();
    QTest::keyClick(picker->field(), Qt::Key_Escape);
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(desktop->frontmost_pid(), 4101);
    EXPECT_TRUE(delivered().empty());
}

TEST_F(QuickPickerTest, ShowsTheLibraryAsItIsWhenOpened)
{
    app->phrase_library().phrases()["售后"].push_back("退换货政策");
    open();
    QTest::keyClicks(picker->field(), QStringLiteral("thh"));
    EXPECT_EQ(rows(), std::vector<QString> { QStringLiteral("退换货政策  〔售后〕") });
}

}  // namespace
}  // namespace quillet::panel
