// quillet-send: the usage text, one message or a "|" batch with its console lines and intervals,
// the exit statuses, and the real tool run as a child process on the demo scene.
#include "send_tool/send_tool.h"

#include <fstream>

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include "../im_clients/client_scenes.h"
#include "../im_clients/wx_support.h"
#include "common/text.h"
#include "support/temp_home.h"

namespace quillet::send_tool {
namespace {

using im::WEWORK_PID;
using platform::SceneBuilder;

const std::string USAGE = "用法: quillet-send <消息内容>\n"
                          "示例: quillet-send '你好，这是自动发送的消息'\n"
                          "\n"
                          "批量发送（用 | 分隔）:\n"
                          "  quillet-send '消息1|消息2|消息3'\n";

std::vector<std::string> own_texts(const platform::SimulatedDesktop& desktop)
{
    std::vector<std::string> texts;
    for (const platform::SceneMessage& message : desktop.chat_messages(WEWORK_PID)) {
        if (message.own)
            texts.push_back(message.text);
    }
    return texts;
}

std::shared_ptr<platform::SimulatedDesktop> open_chat()
{
    SceneBuilder scene;
    return im::add_wechat_work(scene.virtual_time()).install();
}

TEST(SendTool, WithoutTextOrWithALoneHelpItPrintsTheUsage)
{
    EXPECT_EQ(usage_text(), USAGE);
    const std::vector<std::vector<std::string>> cases = { {}, { "--help" }, { "-h" }, { "--" } };
    for (const std::vector<std::string>& args : cases) {
        SCOPED_TRACE(text::join(args, " "));
        const auto desktop = open_chat();
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(main(args), 1);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), USAGE);
        EXPECT_TRUE(desktop->journal().empty());
    }
}

TEST(SendTool, ArgumentsAreJoinedAndBarsMakeABatch)
{
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> sent;
    } cases[] = {
        { "one word", { "你好" }, { "你好" } },
        { "words joined with blanks", { "您好,", "在吗" }, { "您好, 在吗" } },
        { "bars split, pieces trimmed", { "a|b", "|c" }, { "a", "b", "c" } },
        { "empty pieces dropped", { "|| 一 |", "二||" }, { "一", "二" } },
        { "a leading -- makes --help text", { "--", "--help" }, { "--help" } },
        { "only the leading -- is dropped", { "--", "-h", "--", "x" }, { "-h -- x" } },
        { "help with more words is text", { "--help", "me" }, { "--help me" } },
        { "a later -- is text", { "a", "--", "b" }, { "a -- b" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto desktop = open_chat();
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(main(c.args), 0);
        ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(own_texts(*desktop), c.sent);
    }
}

TEST(SendTool, ABatchReportsEachMessageAndWaitsTheIntervalBetweenThem)
{
    const auto desktop = open_chat();
    ::testing::internal::CaptureStdout();
    send_messages_batch({ "a", "b", "c" });
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
        "[信息] 准备批量发送 3 条消息，间隔 1.0 秒\n"
        "[1/3] 发送中...\n"
        "[成功] 消息已发送: a\n"
        "[2/3] 发送中...\n"
        "[成功] 消息已发送: b\n"
        "[3/3] 发送中...\n"
        "[成功] 消息已发送: c\n"
        "[完成] 批量发送 3 条消息完毕\n");
    std::vector<double> delivered_at;
    int activations = 0;
    for (const platform::JournalEntry& entry : desktop->journal()) {
        activations += entry.kind == "activate";
        if (entry.kind == "deliver")
            delivered_at.push_back(entry.time);
    }
    EXPECT_EQ(activations, 1);
    ASSERT_EQ(delivered_at.size(), 3u);
    // A send without activation takes 0.3 s (select, paste, delay); the interval comes on top.
    EXPECT_NEAR(delivered_at[1] - delivered_at[0], 1.0 + 0.3, 1e-9);
    EXPECT_NEAR(delivered_at[2] - delivered_at[1], 1.0 + 0.3, 1e-9);
    EXPECT_NEAR(desktop->clock(), delivered_at[2], 1e-9);  // no wait after the last
}

TEST(SendTool, TheIntervalIsPrintedAsADecimal)
{
    const std::pair<double, const char*> cases[] = { { 0.5, "0.5" }, { 2, "2.0" }, { 1.25, "1.25" } };
    for (const auto& [interval, shown] : cases) {
        SCOPED_TRACE(shown);
        open_chat();
        ::testing::internal::CaptureStdout();
        send_messages_batch({}, interval);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            std::string("[信息] 准备批量发送 0 条消息，间隔 ") + shown
                + " 秒\n[完成] 批量发送 0 条消息完毕\n");
    }
}

TEST(SendTool, ABatchStopsAtAFailedMessageAndTheToolStillEndsWell)
{
    const auto desktop = SceneBuilder().virtual_time().app("访达", "com.apple.finder", 380).install();
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(main({ "a|b" }), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
        "[信息] 准备批量发送 2 条消息，间隔 1.0 秒\n"
        "[1/2] 发送中...\n"
        "[错误] 企业微信未运行\n"
        "[错误] 第 1 条消息发送失败，终止批量发送\n");
}

TEST(SendTool, AnEscapingErrorEndsWithItsMessageAndAFailureStatus)
{
    SceneBuilder scene;
    im::add_wechat_work_without_chat(scene.virtual_time()).install();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(main({ "你好" }), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "请先在企业微信中选中聊天窗口\n");
}

// The real tool, run as its own process on the demo scene with virtual time.
class SendToolProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        Json demo = Json::parse(testing::slurp(std::filesystem::path(QUILLET_SCENES_DIR) / "demo.json"));
        demo["virtual_time"] = true;
        scene_file = home.write("demo_virtual_time.json", demo.dump());
        journal_file = home.root() / "journal.jsonl";
    }

    // Runs the tool; gives the exit status.
    int run(const QStringList& args, bool with_scene = true)
    {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QUILLET_SCENE"));
        if (with_scene)
            env.insert(QStringLiteral("QUILLET_SCENE"), QString::fromStdString(scene_file.string()));
        env.insert(QStringLiteral("QUILLET_SIM_JOURNAL"), QString::fromStdString(journal_file.string()));
        tool.setProcessEnvironment(env);
        tool.start(QStringLiteral(QUILLET_SEND_TOOL), args);
        EXPECT_TRUE(tool.waitForFinished(30000));
        out = tool.readAllStandardOutput().toStdString();
        return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    }

    std::vector<std::string> delivered() const
    {
        std::vector<std::string> texts;
        std::ifstream lines(journal_file);
        for (std::string line; std::getline(lines, line);) {
            const Json entry = Json::parse(line);
            if (entry["kind"] == "deliver")
                texts.push_back(entry["text"].get<std::string>());
        }
        return texts;
    }

    testing::TempHome home;
    std::filesystem::path scene_file;
    std::filesystem::path journal_file;
    std::string out;
};

TEST_F(SendToolProcess, OneMessage)
{
    EXPECT_EQ(run({ QStringLiteral("你好") }), 0);
    EXPECT_EQ(out, "[成功] 消息已发送: 你好\n");
    EXPECT_EQ(delivered(), std::vector<std::string> { "你好" });
}

TEST_F(SendToolProcess, ABatchOfThree)
{
    EXPECT_EQ(run({ QStringLiteral("a|b"), QStringLiteral("|c") }), 0);
    EXPECT_EQ(delivered(), (std::vector<std::string> { "a", "b", "c" }));
}

TEST_F(SendToolProcess, HelpIsTheUsageAndAfterADoubleDashItIsText)
{
    EXPECT_EQ(run({ QStringLiteral("--help") }), 1);
    EXPECT_EQ(out, USAGE);
    EXPECT_TRUE(delivered().empty());
    EXPECT_EQ(run({ QStringLiteral("--"), QStringLiteral("--help") }), 0);
    EXPECT_EQ(delivered(), std::vector<std::string> { "--help" });
}

TEST_F(SendToolProcess, NoArgumentsOnTheBuiltInDemo)
{
    EXPECT_EQ(run({}, false), 1);
    EXPECT_EQ(out, USAGE);
    EXPECT_TRUE(delivered().empty());
}

}  // namespace
}  // namespace quillet::send_tool
