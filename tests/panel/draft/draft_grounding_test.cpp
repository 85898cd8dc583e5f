// The notes behind a draft, end to end: a real vault indexed in the test's cache folder, a
// local-mode generation through the stand-in AI tool, and the notes named under the caption
// opened through the simulated desktop.
#include <filesystem>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include "ai/local_reply_cmd.h"
#include "common/config.h"
#include "draft_view_fixture.h"
#include "kb/search/kb_ask.h"
#include "kb/search/kb_search.h"
#include "panel/draft/grounding_notes.h"
#include "panel/notices/menu_frame.h"

namespace quillet::panel {
namespace {

namespace fs = std::filesystem;

// Fixture that takes a question from the chat through to a finished draft, then reads back the
// caption, the note lines and the links handed to the desktop.
class DraftGroundingTest : public quillet::testing::DraftViewTest {
protected:
    // A vault of five notes about one matter and three about others, indexed before the panel
    // starts, in the local mode; the chat asks `question`.
    void start_local(const std::string& question)
    {
        vault = (home.root() / "vault").string();
        // Note i starts with i dots, so the five bodies all differ, while each holds the phrase
        // 宽带报修.
        for (int i = 1; i <= 5; ++i)
            home.write("vault/报修" + std::to_string(i) + ".md",
                "---\ntitle: 宽带报修 " + std::to_string(i) + "\n---\n" + std::string(i, '.')
                    + "宽带报修请提供宽带账号和安装地址，宽带报修后二十四小时内上门。");
        home.write("vault/发票.md", "---\ntitle: 开发票\n---\n在订单详情页申请电子发票。");
        home.write("vault/wifi.md",
            "---\ntitle: 修改 WiFi 密码\ntags: [WiFi]\n---\n登录光猫管理页面，在无线设置里修改 WiFi 密码。");
        home.write("vault/网速.md", "---\ntitle: 网速慢排查\n---\n用网线直连光猫测速，仍然慢就重启光猫。");
        // The index and the saved settings must be in place before the panel starts, as the
        // generation below searches this vault in the mode set here.
        kb::rebuild_index(vault);
        config::save_config({ { "kb_mode", "local" }, { "kb_vault_path", vault } });
        set_env("TOLK_ANSWER", "您好，已为您登记报修。");
        auto scene = wechat_work_scene();
        // The question joins the greeting already in the scene. That makes the 2 messages named in
        // the captions, and it is why the queries in the tests begin with 你好.
        scene.message("张三", "10:31", question);
        start(scene);
        view().ai_read_and_generate();
        // A failed assertion here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(wait_status(QStringLiteral("回复已就绪，可微调后发送")));
    }

    QString caption() const
    {
        return app->window()->findChild<QLabel*>(QStringLiteral("source_caption"))->text();
    }

    std::vector<QPushButton*> note_lines() const
    {
        // The tests rely on these lines coming in rank order and on each tooltip holding the full
        // path of its note.
        const QList<QPushButton*> lines
            = app->window()->findChildren<QPushButton*>(QStringLiteral("grounding_note"));
        return { lines.begin(), lines.end() };
    }

    // The links the desktop was asked to open since the journal was last cleared.
    std::vector<std::string> opened() const
    {
        std::vector<std::string> links;
        for (const auto& entry : desktop->journal())
            if (entry.kind == "open")
                links.push_back(entry.detail["link"].get<std::string>());
        return links;
    }

    static std::string file_url(const std::string& path)
    {
        // Resolving links first gives the path in its real form, and full encoding turns 报修5.md
        // into %E6%8A%A5%E4%BF%AE5.md. The file must still exist, because canonical throws
        // otherwise.
        const QString real = QString::fromStdString(fs::canonical(path).string());
        return QUrl::fromLocalFile(real).toString(QUrl::FullyEncoded).toStdString();
    }

    std::string vault;
};

TEST_F(DraftGroundingTest, TheNotesBehindTheDraftAreNamedInRankOrderAndOpenWithAClick)
{
    start_local("wifi密码怎么修改");
    const std::string query = "你好 wifi密码怎么修改";
    // An empty literal search matters here: it shows that the notes under the draft came from the
    // looser retrieval of kb::ask.
    ASSERT_TRUE(kb::search(query, vault).empty()) << "the chat's wording is in no note";
    // The chat retrieval's confident notes grounded the draft, in its order.
    std::vector<kb::SearchResult> confident;
    // Repeats the retrieval with the limit used for local replies and keeps the hits at or above
    // the confidence score, so the expected list follows the ranking instead of being written out
    // by hand.
    for (const kb::SearchResult& hit : kb::ask(query, vault, ai::LOCAL_KB_ASK_TOP_K))
        if (hit.score >= kb::ASK_CONFIDENT_SCORE)
            confident.push_back(hit);
    ASSERT_GE(confident.size(), 1u);
    EXPECT_EQ(caption(),
        QStringLiteral("ⓘ 据 2 条会话 + 知识库 %1 篇笔记生成 · 发送前请确认").arg(confident.size()));
    ASSERT_TRUE(visible(QStringLiteral("grounding_notes")));
    const std::vector<QPushButton*> lines = note_lines();
    // The caption counts every confident note, while at most SHOWN_NOTES of them get a line of
    // their own.
    ASSERT_EQ(lines.size(), std::min<std::size_t>(confident.size(), GroundingNotes::SHOWN_NOTES));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i]->text(),
            QStringLiteral("%1. %2").arg(i + 1).arg(QString::fromStdString(confident[i].title)));
    }

    // Clearing the journal first means that opened() reports only what this click caused.
    desktop->clear_journal();
    QTest::mouseClick(lines.front(), Qt::LeftButton);
    ASSERT_EQ(opened().size(), 1u);
    EXPECT_EQ(opened().front(), file_url(lines.front()->toolTip().toStdString()));
    EXPECT_TRUE(opened().front().starts_with("file:///"));

    // Clearing the reply must also take away its notes and caption, or they would seem to support
    // the next draft.
    view().ai_clear_reply();
    EXPECT_FALSE(visible(QStringLiteral("grounding_notes")));
    EXPECT_TRUE(caption().isEmpty());
}

TEST_F(DraftGroundingTest, NotesPastTheFirstThreeOpenFromTheMenuOfTheLastLine)
{
    // The literal search finds all five: every note holds the chat's words as they stand.
    start_local("宽带报修");
    const std::vector<kb::SearchResult> hits = kb::search("你好 宽带报修", vault);
    ASSERT_EQ(hits.size(), 5u);
    EXPECT_EQ(caption(), QStringLiteral("ⓘ 据 2 条会话 + 知识库 5 篇笔记生成 · 发送前请确认"));
    const std::vector<QPushButton*> lines = note_lines();
    // Three of the five notes have lines, which leaves 5 - 3 = 2 for the button's text.
    ASSERT_EQ(lines.size(), 3u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(
            lines[i]->text(), QStringLiteral("%1. %2").arg(i + 1).arg(QString::fromStdString(hits[i].title)));
        EXPECT_EQ(lines[i]->toolTip().toStdString(), hits[i].path);
    }
    auto* more = app->window()->findChild<QPushButton*>(QStringLiteral("grounding_more"));
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->text(), QStringLiteral("另 2 篇…"));

    QTest::mouseClick(more, Qt::LeftButton);
    auto* menu = app->window()->findChild<MenuFrame*>(QStringLiteral("popup_menu"));
    ASSERT_NE(menu, nullptr);
    QWidget* fifth = nullptr;
    // Numbering goes on in the menu instead of starting again, so the last hit, hits[4], is
    // labelled "5.".
    for (QLabel* label : menu->findChildren<QLabel*>(QStringLiteral("menu_label")))
        if (label->text() == QStringLiteral("5. %1").arg(QString::fromStdString(hits[4].title)))
            fifth = label->parentWidget();
    ASSERT_NE(fifth, nullptr);
    desktop->clear_journal();
    QTest::mousePress(fifth, Qt::LeftButton);
    QTest::mouseRelease(fifth, Qt::LeftButton);
    // Comparing the whole list also proves that the click opened one link and no more.
    EXPECT_EQ(opened(), std::vector<std::string> { file_url(hits[4].path) });
}

TEST_F(DraftGroundingTest, ANoteThatNoLongerLiesInTheVaultIsNotOpened)
{
    start_local("宽带报修");
    const std::vector<QPushButton*> lines = note_lines();
    ASSERT_GE(lines.size(), 2u);
    // Since the draft: one note became a link out of the vault, another was deleted.
    home.write("elsewhere/secret.md", "不是知识库的文件");
    // The path is kept before the file is touched. The note must then be removed, since a symlink
    // cannot be created over an existing file.
    const fs::path linked = lines[0]->toolTip().toStdString();
    fs::remove(linked);
    fs::create_symlink(home.root() / "elsewhere/secret.md", linked);
    fs::remove(lines[1]->toolTip().toStdString());

    for (QPushButton* line : { lines[0], lines[1] }) {
        SCOPED_TRACE(line->toolTip().toStdString());
        desktop->clear_journal();
        QTest::mouseClick(line, Qt::LeftButton);
        // The first path still exists but now leads outside the vault, so checking that a file is
        // there would not be enough; where it really lies decides. The second path is simply gone.
        EXPECT_TRUE(opened().empty());
        EXPECT_EQ(toast_text(), QStringLiteral("这篇笔记已不在知识库文件夹中，未打开"));
    }
}

TEST_F(DraftGroundingTest, ADraftWithNoNoteBehindItSaysSo)
{
    start_local("明天天气怎么样");
    // The caption says outright that no note was found, so the user does not take the draft for
    // one backed by the vault.
    EXPECT_EQ(caption(), QStringLiteral("ⓘ 据 2 条会话生成 · 知识库中没有相关笔记 · 发送前请确认"));
    EXPECT_FALSE(visible(QStringLiteral("grounding_notes")));
    EXPECT_TRUE(note_lines().empty());
}

}  // namespace
}  // namespace quillet::panel
