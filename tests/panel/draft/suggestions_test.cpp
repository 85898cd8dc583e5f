// The phrases offered under the chat summary after a chat read: what they are, sending one (counted
// like any phrase sent), inserting one, and the strip hidden when nothing answers the chat.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "panel/draft/draft_view_fixture.h"
#include "panel/draft/suggestion_strip.h"
#include "panel/shell/send_pipeline.h"
#include "phrases/phrase_stats.h"

namespace quillet::panel {
namespace {

class SuggestionsTest : public quillet::testing::DraftViewTest {
protected:
    void start_with_chat(const std::string& last_message)
    {
        home.write("phrases.json", R"({
            "售后": ["退款会在3个工作日内原路返回", "换货请先寄回商品"],
            "物流": ["您的订单已发货，快递单号稍后发您", "快递一般2到3天送达"],
            "常用": ["您好，很高兴为您服务"]
        })");
        set_env("TOLK_ANSWER", "您好，我帮您查一下。\n");
        auto scene = wechat_work_scene();
        scene.message("张三", "10:31", last_message);
        start(scene);
        settle_status();
    }
    void read_and_generate() const
    {
        QTest::mouseClick(button(QStringLiteral("primary_button")), Qt::LeftButton);
        ASSERT_TRUE(wait_status(QStringLiteral("回复已就绪，可微调后发送")));
    }
    SuggestionStrip* strip() const
    {
        return app->window()->findChild<SuggestionStrip*>(QStringLiteral("suggestion_strip"));
    }
    QList<QPushButton*> rows(const QString& name) const
    {
        QList<QPushButton*> visible_rows;
        for (QPushButton* row : strip()->findChildren<QPushButton*>(name))
            if (row->isVisible())
                visible_rows.append(row);
        return visible_rows;
    }
    QStringList row_texts() const
    {
        QStringList texts;
        for (QPushButton* row : rows(QStringLiteral("suggestion_send")))
            texts.append(row->text());
        return texts;
    }
};

TEST_F(SuggestionsTest, PhrasesAnsweringTheChatAreOfferedUnderTheDraft)
{
    start_with_chat("我的订单还没到，快递到哪了");
    ASSERT_NE(strip(), nullptr);
    EXPECT_FALSE(strip()->isVisible());
    read_and_generate();

    ASSERT_TRUE(strip()->isVisible());
    EXPECT_EQ(row_texts(),
        QStringList(
            { QStringLiteral("您的订单已发货，快递单号稍后发您"), QStringLiteral("快递一般2到3天送达") }));
    EXPECT_EQ(rows(QStringLiteral("suggestion_insert")).size(), 2);
    // Between the chat summary and the draft box; the box gives up the room, the bottom stays.
    const QWidget* summary = visible(QStringLiteral("summary_card"));
    const QWidget* draft = visible(QStringLiteral("draft_box"));
    ASSERT_NE(summary, nullptr);
    ASSERT_NE(draft, nullptr);
    const QRect strip_rect(strip()->mapTo(app->window(), QPoint()), strip()->size());
    EXPECT_GE(strip_rect.top(), summary->mapTo(app->window(), QPoint(0, summary->height())).y());
    EXPECT_LE(strip_rect.bottom(), draft->mapTo(app->window(), QPoint()).y());
    EXPECT_EQ(box()->toPlainText(), QStringLiteral("您好，我帮您查一下。"));
}

TEST_F(SuggestionsTest, OneClickSendsAndCountsTheInsertAddsToTheDraft)
{
    start_with_chat("快递到哪了");
    read_and_generate();
    ASSERT_FALSE(rows(QStringLiteral("suggestion_send")).isEmpty());
    const QString first = row_texts().front();

    QTest::mouseClick(rows(QStringLiteral("suggestion_send")).front(), Qt::LeftButton);
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return !app->send_pipeline().sending() && !delivered().empty(); }, WAIT_MS));
    EXPECT_EQ(delivered(), std::vector<std::string> { first.toStdString() });
    EXPECT_EQ(phrases::PhraseStats().uses("物流", Json(first.toStdString())), 1);
    // The AI's draft stays where it was.
    EXPECT_EQ(box()->toPlainText(), QStringLiteral("您好，我帮您查一下。"));

    QTest::mouseClick(rows(QStringLiteral("suggestion_insert")).front(), Qt::LeftButton);
    EXPECT_EQ(box()->toPlainText(), QStringLiteral("您好，我帮您查一下。\n") + first);
    EXPECT_EQ(delivered().size(), 1U);
}

TEST_F(SuggestionsTest, TheStripHidesWhenNothingAnswersAndWithANewTarget)
{
    start_with_chat("谢谢");
    read_and_generate();
    EXPECT_FALSE(strip()->isVisible());
    EXPECT_TRUE(strip()->offered().empty());

    strip()->offer({ ChatMessage { "快递呢", std::nullopt, std::nullopt } });
    EXPECT_TRUE(strip()->isVisible());
    app->draft_view().reset_for_new_target();
    EXPECT_FALSE(strip()->isVisible());
    EXPECT_TRUE(rows(QStringLiteral("suggestion_send")).isEmpty());
}

}  // namespace
}  // namespace quillet::panel
