// quillet-send: the usage and help texts, the options it answers or refuses without sending, one
// message or a "|" batch with its console lines and intervals, the exit statuses, and the real
// tool run as a child process on the demo scene.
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

const std::string HELP = USAGE
    + "\n"
      "选项:\n"
      "  -h, --help     显示本帮助并退出\n"
      "      --version  显示版本并退出\n"
      "  --             其后的参数都是消息内容（消息以 - 开头时用）\n";
const std::string VERSION_LINE = std::string("quillet-send ") + QUILLET_PROJECT_VERSION + "\n";

std::string refusal(const std::string& option)
{
    return "quillet-send: 未知选项 " + option + "（以 - 开头的消息请写在 -- 之后）\n" + USAGE;
}

// Help, the version, a refused option and the usage: the status, what is printed on either
// stream, and that the desktop was not touched, so nothing reached the chat.
TEST(SendTool, OptionsAndMissingTextAnswerWithoutSending)
{
    EXPECT_EQ(usage_text(), USAGE);
    EXPECT_EQ(help_text(), HELP);
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
    } cases[] = {
        { {}, 1, USAGE, "" },
        { { "--" }, 1, USAGE, "" },
        { { "--help" }, 0, HELP, "" },
        { { "-h" }, 0, HELP, "" },
        { { "--version" }, 0, VERSION_LINE, "" },
        { { "你好", "--version" }, 0, VERSION_LINE, "" },  // an option after text is still one
        { { "-h", "--bogus" }, 0, HELP, "" },  // the first option answers
        { { "--verbose" }, 2, "", refusal("--verbose") },
        { { "你好", "-x" }, 2, "", refusal("-x") },
        { { "-5度" }, 2, "", refusal("-5度") },
        { { "-" }, 2, "", refusal("-") },
        { { "--help=me" }, 2, "", refusal("--help=me") },
        { { "--bogus", "--help" }, 2, "", refusal("--bogus") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(text::join(c.args, " "));
        const auto desktop = open_chat();
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(main(c.args), c.status);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.out);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.err);
        EXPECT_TRUE(desktop->journal().empty());
        EXPECT_EQ(read_arguments(c.args).status, c.status);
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
        { "only the first -- is dropped", { "--", "-h", "--", "x" }, { "-h -- x" } },
        { "a -- after text is dropped too", { "a", "--", "b" }, { "a b" } },
        { "after -- dashes are text", { "价格", "--", "-5%", "--version" }, { "价格 -5% --version" } },
        { "a dash inside a word is text", { "a-b", "c--" }, { "a-b c--" } },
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
    // A send without activation takes 0.2 s; the interval comes on top.
    EXPECT_NEAR(delivered_at[1] - delivered_at[0], 1.0 + 0.2, 1e-9);
    EXPECT_NEAR(delivered_at[2] - delivered_at[1], 1.0 + 0.2, 1e-9);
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
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QUILLET_SCENE"));
        if (with_scene)
            env.insert(QStringLiteral("QUILLET_SCENE"), QString::fromStdString(scene_file.string()));
        return run_in(env, args);
    }

    int run_in(QProcessEnvironment env, const QStringList& args)
    {
        QProcess tool;
        env.insert(QStringLiteral("QUILLET_SIM_JOURNAL"), QString::fromStdString(journal_file.string()));
        tool.setProcessEnvironment(env);
        tool.start(QStringLiteral(QUILLET_SEND_TOOL), args);
        EXPECT_TRUE(tool.waitForFinished(30000));
        out = tool.readAllStandardOutput().toStdString();
        err = tool.readAllStandardError().toStdString();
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
    std::string err;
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

TEST_F(SendToolProcess, OptionsAreAnsweredAndOnlyTextIsSent)
{
    const struct {
        QStringList args;
        int status;
        std::string out;
        std::string err;
    } cases[] = {
        { { QStringLiteral("--help") }, 0, HELP, "" },
        { { QStringLiteral("--version") }, 0, VERSION_LINE, "" },
        { { QStringLiteral("--verbose"), QStringLiteral("你好") }, 2, "", refusal("--verbose") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(run(c.args), c.status);
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(err, c.err);
        EXPECT_FALSE(std::filesystem::exists(journal_file)) << "the desktop was not even set up";
    }
    EXPECT_EQ(run({ QStringLiteral("--"), QStringLiteral("--version") }), 0);
    EXPECT_EQ(delivered(), std::vector<std::string> { "--version" });
}

// The native desktop cannot be set up without a display; help and the version need none.
TEST_F(SendToolProcess, HelpAndVersionNeedNoDesktop)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY", "QUILLET_SCENE" })
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("QUILLET_PLATFORM"), QStringLiteral("native"));
    EXPECT_EQ(run_in(env, { QStringLiteral("--version") }), 0);
    EXPECT_EQ(out, VERSION_LINE);
    EXPECT_EQ(run_in(env, { QStringLiteral("-h") }), 0);
    EXPECT_EQ(out, HELP);
    EXPECT_NE(run_in(env, { QStringLiteral("你好") }), 0) << "the witness: a send does need one";
}

TEST_F(SendToolProcess, NoArgumentsOnTheBuiltInDemo)
{
    EXPECT_EQ(run({}, false), 1);
    EXPECT_EQ(out, USAGE);
    EXPECT_TRUE(delivered().empty());
}

}  // namespace
}  // namespace quillet::send_tool
