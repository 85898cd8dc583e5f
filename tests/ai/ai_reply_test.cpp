/*
 * Drives reply generation and refinement from a chat to the command line that the AI tool
 * receives. config_for picks the knowledge base mode, CloudEnv provides the temporary surroundings
 * and records the tool's arguments, and generate gathers the outcome, the streamed pieces and the
 * notes used. Most checks rebuild the expected arguments with the runner's vector functions and
 * the prompt builders and compare them with the recorded ones. Tests of the local mode also need a
 * Vault, whose index is either built beforehand or left to the background update.
 */
#include "ai/ai_reply.h"

#include <chrono>
#include <map>
#include <thread>

#include <gtest/gtest.h>

#include "ai/local_reply_cmd.h"
#include "ai/prompts.h"
#include "common/text.h"
#include "kb/index/index_refresh.h"
#include "kb/search/kb_ask.h"
#include "kb/search/kb_search.h"
#include "kb/vell_kb_test_env.h"
#include "runner/standin.h"

namespace quillet::ai {
namespace {

namespace fs = std::filesystem;
using kb::testing::CloudEnv;
using runner::tests::Outcome;
using runner::tests::outcome_of;
using runner::tests::ScopedEnv;

constexpr const char* NO_CHAT = "没有可用于生成回复的聊天内容";
constexpr const char* INSTALL_MESSAGE = "vell-kb CLI 未安装，请运行: npm install -g @orvane/vell-kb-cli";

ChatMessage msg(std::string content, std::optional<std::string> sender = std::nullopt)
{
    return { std::move(content), std::nullopt, std::move(sender) };
}

// Its query is 在吗 在的 退款多久到账: the long word finds notes, the short ones find none.
const std::vector<ChatMessage> CHAT
    = { msg("在吗"), msg(" \u3000 "), msg("在的", "我"), msg("退款多久到账") };

// A reply generation's outcome with every piece handed to on_chunk and the notes behind it.
struct Generated {
    Outcome outcome;
    std::vector<std::string> chunks;
    VaultGrounding grounding;
};

// Runs one streamed generation and keeps what it delivered on the way. The callback and the
// grounding pointer both write into `g`, so pieces handed out before an error or a cancellation
// remain visible beside the outcome; several tests require that there were none.
Generated generate(const std::vector<ChatMessage>& messages, const runner::AIReplyConfig& config,
    const runner::CancelToken* cancel = nullptr)
{
    Generated g;
    const runner::ChunkCallback on_chunk = [&](const std::string& piece) { g.chunks.push_back(piece); };
    g.outcome
        = outcome_of([&] { return generate_reply_stream(messages, config, on_chunk, cancel, &g.grounding); });
    return g;
}

// The defaults describe a configuration without a vault and with the legacy switch off. kb_enabled
// matters only together with the mode "none".
runner::AIReplyConfig config_for(
    const std::string& mode, const std::string& vault = {}, bool kb_enabled = false)
{
    runner::AIReplyConfig config
        = runner::tests::standin_config(60);  // the panel's limit: the cloud's AI step gets 40 s
    config.kb_mode = mode;
    config.kb_vault_path = vault;
    config.kb_enabled = kb_enabled;
    return config;
}

// A vault of notes inside the environment's temporary folder, indexed into the default index.
struct Vault {
    std::string path;

    // Only writes the files; a test that needs a ready index calls kb::rebuild_index itself. The
    // folder lies inside `env`, so `env` must be declared first and outlive the vault.
    Vault(const CloudEnv& env, const std::vector<std::pair<std::string, std::string>>& notes)
        : path((env.temp.root() / "vault").string())
    {
        fs::create_directories(path);
        for (const auto& [name, text] : notes)
            env.temp.write("vault/" + name, text);
    }
    // Waits so that no background update still reads the notes when the temporary folder goes away
    // with `env`, which is destroyed after the vault.
    ~Vault() { kb::wait_for_background_updates(); }
};

// Every note gets the tag 退款, even those about invoices, yet the tests expect the invoice notes
// not to be found for the refund chat.
std::string note(const std::string& title, const std::string& body)
{
    return "---\ntitle: \"" + title + "\"\nscenario: \"售后\"\ntags: [\"退款\"]\n---\n" + body + "\n";
}

// Only "none" gives way to the switch. An explicit "cloud" is kept with the switch on, and an
// unknown mode passes through unchanged.
TEST(EffectiveKbMode, TheLegacySwitchTurnsNoneIntoLocal)
{
    struct Case {
        const char* mode;
        bool kb_enabled;
        const char* effective;
    };
    const Case cases[] = {
        { "none", false, "none" },
        { "none", true, "local" },
        { "local", false, "local" },
        { "cloud", true, "cloud" },
        { "cloud", false, "cloud" },
        { "other", true, "other" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.kb_enabled ? " enabled" : ""));
        EXPECT_EQ(_effective_kb_mode(config_for(c.mode, "", c.kb_enabled)), c.effective);
    }
}

TEST(GenerateReply, BlankMessagesFailBeforeAnythingRunsInEveryMode)
{
    CloudEnv env;
    env.remove("vell-kb");
    const std::vector<ChatMessage> blank = { msg("  "), msg("\n\u3000") };
    const runner::AIReplyConfig configs[]
        = { config_for("none"), config_for("local"), config_for("none", "", true), config_for("cloud") };
    for (const runner::AIReplyConfig& config : configs) {
        SCOPED_TRACE(config.kb_mode);
        const Generated g = generate(blank, config);
        EXPECT_EQ(g.outcome, (Outcome { "empty", NO_CHAT }));
        EXPECT_TRUE(g.chunks.empty());
    }
    // An empty list and the call without streaming end the same way.
    EXPECT_EQ(
        outcome_of([&] { return generate_reply({}, config_for("cloud")); }), (Outcome { "empty", NO_CHAT }));
    EXPECT_FALSE(env.tolk_ran());
}

// Unknown and empty modes behave like "none" and run the tool without any knowledge base.
TEST(GenerateReply, WithoutAKnowledgeBaseStreamsThePlainVector)
{
    CloudEnv env;
    const ScopedEnv answer({ { "TOLK_ANSWER", " 您好，退款三个工作日内到账。\n" }, { "TOLK_PIECE", "4" } });
    for (const char* mode : { "none", "other", "" }) {
        SCOPED_TRACE(mode);
        runner::AIReplyConfig config = config_for(mode);
        config.args = { "--code", "-p" };
        // Must agree with the 2 given to build_reply_prompt below, since the whole argument list
        // is compared.
        config.max_messages = 2;
        const Generated g = generate(CHAT, config);
        EXPECT_EQ(g.outcome, (Outcome { "ok", "您好，退款三个工作日内到账。" }));
        // The pieces carry the tool's text untouched, with its leading blank and final newline;
        // only the final outcome is trimmed.
        EXPECT_EQ(text::join(g.chunks, ""), " 您好，退款三个工作日内到账。\n");
        EXPECT_EQ(
            env.tolk_argv(), runner::plain_vector(config.command, config.args, build_reply_prompt(CHAT, 2)));
    }
}

// An empty path, a missing folder and a regular file are each refused before the tool starts. The
// legacy switch leads to the same check as the mode "local".
TEST(GenerateReply, LocalModeChecksTheVaultFolderFirst)
{
    CloudEnv env;
    const fs::path file = env.temp.write("not-a-folder.md", "x");
    struct Case {
        runner::AIReplyConfig config;
        std::string message;
    };
    const Case cases[] = {
        { config_for("local"), "知识库已启用但未配置路径，请在设置中选择 Obsidian vault 文件夹" },
        { config_for("none", "", true), "知识库已启用但未配置路径，请在设置中选择 Obsidian vault 文件夹" },
        { config_for("local", "/no/such/vault"), "知识库路径不存在或不是目录：/no/such/vault" },
        { config_for("local", file.string()), "知识库路径不存在或不是目录：" + file.string() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(generate(CHAT, c.config).outcome, (Outcome { "failed", c.message }));
    }
    EXPECT_FALSE(env.tolk_ran());
}

TEST(GenerateReply, LocalModeHandsTheSearchHitsToTheToolAsFilesInRankOrder)
{
    CloudEnv env;
    const Vault vault(env,
        { { "a.md", note("退款多久到账", "退款多久到账？三个工作日。退款多久到账要看银行。") },
            { "b.md", note("到账说明", "退款多久到账：原路退回。") },
            { "c.md", note("退款多久到账 FAQ", "见说明。") }, { "d.md", note("发票", "发票请联系财务。") } });
    kb::rebuild_index(vault.path);
    // The test runs the search itself with the query drawn from the same chat, so its hits are the
    // reference for the order of notes, files and prompt.
    const std::vector<kb::SearchResult> hits = kb::search(extract_query(CHAT), vault.path);
    // The invoice note must not match. The fixed count also guards the access to hits[0] to
    // hits[2] below.
    ASSERT_EQ(hits.size(), 3u);

    const runner::AIReplyConfig config = config_for("local", vault.path);
    const Generated g = generate(CHAT, config);
    EXPECT_EQ(g.outcome.kind, "ok");
    EXPECT_TRUE(g.grounding.searched);
    ASSERT_EQ(g.grounding.notes.size(), hits.size());
    for (std::size_t i = 0; i < hits.size(); ++i)
        EXPECT_EQ(g.grounding.notes[i].path, hits[i].path);

    const std::string prompt = build_reply_prompt(CHAT, 20, true, hits);
    EXPECT_TRUE(prompt.starts_with("以下是从知识库中预检索到的候选文档（按相关度排序）"));
    // The files are passed in rank order, the same order in which the prompt lists the candidates.
    EXPECT_EQ(env.tolk_argv(),
        runner::file_vector(config.command, { hits[0].path, hits[1].path, hits[2].path }, prompt));
}

TEST(GenerateReply, LocalModeGroundsAChatTheLiteralSearchMissesWithTheConfidentNotesOfTheChatRetrieval)
{
    CloudEnv env;
    const Vault vault(env,
        { { "buds.md", note("耳机右边没有声音", "放回充电盒，长按按键十秒后重新配对。") },
            { "invoice.md", note("发票", "发票请联系财务。") } });
    kb::rebuild_index(vault.path);
    const std::vector<ChatMessage> chat
        = { msg("你好 在吗"), msg("我的耳机没有声音了，订单号 2024051109345") };
    // The literal search has to come up empty, or the reply would be grounded by its hits and the
    // second retrieval would go untested.
    ASSERT_TRUE(kb::search(extract_query(chat), vault.path).empty());

    const runner::AIReplyConfig config = config_for("local", vault.path);
    VaultGrounding grounding;
    // No chunk callback is given, so an empty one has to be accepted.
    const Outcome outcome
        = outcome_of([&] { return generate_reply_stream(chat, config, {}, nullptr, &grounding); });
    EXPECT_EQ(outcome.kind, "ok");
    // Repeats the retrieval with the same query and limit to learn its best note. Whatever else it
    // returns, just that first note may reach the grounding, the file arguments and the prompt.
    const std::vector<kb::SearchResult> asked = kb::ask(extract_query(chat), vault.path, LOCAL_KB_ASK_TOP_K);
    ASSERT_FALSE(asked.empty());
    EXPECT_TRUE(grounding.searched);
    ASSERT_EQ(grounding.notes.size(), 1u);
    EXPECT_EQ(grounding.notes.front().path, asked.front().path);
    EXPECT_EQ(env.tolk_argv(),
        runner::file_vector(
            config.command, { asked.front().path }, build_reply_prompt(chat, 20, true, { asked.front() })));
}

TEST(GenerateReply, LocalModeCancelledDuringTheSearchStartsNoTool)
{
    CloudEnv env;
    const Vault vault(env, { { "d.md", note("发票", "发票请联系财务。") } });
    kb::rebuild_index(vault.path);
    runner::CancelToken cancel;
    // The token is set before the call, so the generation has to notice it by the time the tool
    // would be started.
    cancel.cancel();
    EXPECT_EQ(generate(CHAT, config_for("local", vault.path), &cancel).outcome.kind, "cancelled");
    EXPECT_FALSE(env.tolk_ran());
}

// Three ways to end without hits: the search finds nothing, the legacy switch selects the local
// mode, or the search itself fails. In each the tool still runs, with the whole folder in place of
// files.
TEST(GenerateReply, LocalModeWithoutHitsHandsTheToolTheVaultFolder)
{
    CloudEnv env;
    const Vault vault(env, { { "d.md", note("发票", "发票请联系财务。") } });
    kb::rebuild_index(vault.path);
    struct Case {
        const char* name;
        runner::AIReplyConfig config;
        std::map<std::string, std::string> env;
    };
    // In the last case XDG_CACHE_HOME names a regular file, so no index can be created beneath it.
    // The error must not reach the caller.
    const Case cases[] = {
        { "nothing found", config_for("local", vault.path), {} },
        { "legacy switch", config_for("none", vault.path, true), {} },
        { "the search fails: no index can be opened", config_for("local", vault.path),
            { { "XDG_CACHE_HOME", env.temp.write("cache-is-a-file", "x").string() } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedEnv case_env(c.env);
        const Generated g = generate(CHAT, c.config);
        EXPECT_EQ(g.outcome.kind, "ok");
        // Searched, and nothing behind the reply but the folder.
        EXPECT_TRUE(g.grounding.searched);
        EXPECT_TRUE(g.grounding.notes.empty());
        const std::string prompt = build_reply_prompt(CHAT, 20, true);
        EXPECT_TRUE(prompt.starts_with("你可以访问本地知识库目录中的文档。"));
        EXPECT_EQ(env.tolk_argv(), runner::directory_vector(c.config.command, vault.path, prompt));
    }
}

// The first request starts the indexing and the second profits from it. Only success is checked
// for the first, because its search races with the update.
TEST(GenerateReply, LocalModeBringsTheIndexUpToDateInTheBackground)
{
    CloudEnv env;
    const Vault vault(env, { { "a.md", note("退款多久到账", "三个工作日。") } });
    const runner::AIReplyConfig config = config_for("local", vault.path);

    // No index yet: this request's search may or may not see the note, the next one does.
    EXPECT_EQ(generate(CHAT, config).outcome.kind, "ok");
    // Without this wait the count and the second request would depend on how far the update has
    // come.
    kb::wait_for_background_updates();
    EXPECT_EQ(kb::count_indexed_notes(vault.path), 1);

    EXPECT_EQ(generate(CHAT, config).outcome.kind, "ok");
    const std::vector<std::string> argv = env.tolk_argv();
    // Guards the reads of argv[4] and argv[5]; the second request must hand over the note as a
    // file, not the folder.
    ASSERT_GE(argv.size(), 6u);
    EXPECT_EQ(argv[4], "--add-file");
    EXPECT_EQ(argv[5], vault.path + "/a.md");
}

TEST(GenerateReply, CloudModeAnswersFromTheCloudKnowledgeBaseInOnePiece)
{
    CloudEnv env;
    env.doc("processed-data/退款政策.md", "# 退款政策\n\n退款审核通过后三个工作日内原路退回。\n");
    const runner::AIReplyConfig config = config_for("cloud");

    const Generated g = generate(CHAT, config);

    const std::string answer = "退款审核通过后三个工作日内原路退回。\n\n来源：processed-data/退款政策.md";
    EXPECT_EQ(g.outcome, (Outcome { "ok", answer }));
    // The answer arrives as one piece equal to the final text, source line included, unlike the
    // plain mode, which streams as the tool writes.
    EXPECT_EQ(g.chunks, std::vector<std::string> { answer });
    const std::vector<std::string> argv = env.tolk_argv();
    ASSERT_EQ(argv.size(), 7u);
    // The recorded prompt is put back into the expected vector, so this line checks everything
    // around it. The prompt itself is checked by its beginning and by the question below.
    EXPECT_EQ(argv, runner::plain_vector(config.command, config.args, argv[6]));
    EXPECT_TRUE(argv[6].starts_with("【知识库文档内容（已预读，直接基于以下内容回答，无需再读文件）】\n"));
    // The question joins the messages with blanks and leaves out the one that holds only white
    // space.
    EXPECT_NE(argv[6].find("\n\n---\n\n【用户问题】在吗 在的 退款多久到账\n\n"), std::string::npos);
}

// The missing client is reported with the installation hint before the AI command is tried.
TEST(GenerateReply, CloudModeWithoutVellKbNeverRunsTheAI)
{
    CloudEnv env;
    env.remove("vell-kb");
    const Generated g = generate(CHAT, config_for("cloud"));
    EXPECT_EQ(g.outcome, (Outcome { "failed", INSTALL_MESSAGE }));
    EXPECT_FALSE(env.tolk_ran());
}

TEST(GenerateReply, CloudModeMapsTheClientsErrorsKeepingTheirMessages)
{
    CloudEnv env;
    struct Case {
        const char* name;
        std::map<std::string, std::string> env;
        int timeout;
        Outcome outcome;
        // Only the case of the missing command overrides this default; the others run the usual
        // test tool and make it fail through the environment.
        std::string command = runner::tests::standin_path();
    };
    // The AI step gets the configured limit less 20 seconds: 21 leaves the 1s named in the
    // message, just as 60 leaves 40. The small value also keeps the hanging case short.
    const Case cases[] = {
        { "time limit", { { "TOLK_FAULT", "hang" } }, 21, { "timeout", "知识库问答超时（1s）" } },
        { "non-zero exit", { { "TOLK_FAULT", "exit" }, { "TOLK_STATUS", "3" }, { "TOLK_MESSAGE", "boom" } },
            60, { "failed", "AI 命令返回错误（exitcode=3）: boom" } },
        { "missing AI command", {}, 60, { "failed", "AI 命令未找到（no-such-ai-tool），请确认已安装" },
            "no-such-ai-tool" },
        { "empty answer", { { "TOLK_FAULT", "blank" } }, 60, { "empty", "云端知识库未返回有效回答" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedEnv case_env(c.env);
        runner::AIReplyConfig config = config_for("cloud");
        config.timeout = c.timeout;
        config.command = c.command;
        const Generated g = generate(CHAT, config);
        EXPECT_EQ(g.outcome, c.outcome);
        // A failure must leave nothing on the caller's screen, so no piece may have been handed
        // out.
        EXPECT_TRUE(g.chunks.empty());
    }
}

TEST(GenerateReply, CloudModeCancelledBeforeTheCallRunsNothing)
{
    CloudEnv env;
    runner::CancelToken cancel;
    cancel.cancel();
    const Generated g = generate(CHAT, config_for("cloud"), &cancel);
    EXPECT_EQ(g.outcome, (Outcome { "cancelled", "已取消生成" }));
    EXPECT_TRUE(g.chunks.empty());
    EXPECT_FALSE(env.tolk_ran());
}

// Two marker files set the order of events. The script creates "started" and then waits for "go",
// which the second thread writes only after it has cancelled. The answer therefore cannot exist
// before the cancellation.
TEST(GenerateReply, CloudModeCancelledDuringTheCallDiscardsTheAnswer)
{
    CloudEnv env;
    // An AI command that answers only once the test has cancelled.
    const fs::path started = env.temp.root() / "started";
    const fs::path go = env.temp.root() / "go";
    runner::AIReplyConfig config = config_for("cloud");
    config.command = env.script("slow-ai",
                            ": > '" + started.string()
                                + "'\n"
                                  "while [ ! -e '"
                                + go.string()
                                + "' ]; do /bin/sleep 0.02; done\n"
                                  "echo '来晚了的回答'")
                         .string();
    runner::CancelToken cancel;
    std::thread agent([&] {
        // Waits at most 3000 x 10 ms, about 30 seconds. If the script never starts, the thread
        // still cancels and writes "go", so the test ends and the check for "started" fails
        // instead of hanging.
        for (int i = 0; i < 3000 && !fs::exists(started); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        cancel.cancel();
        env.temp.write("go", "");
    });

    const Generated g = generate(CHAT, config, &cancel);
    // The thread refers to locals of this test, so it must be joined before they go out of scope
    // and before the results are checked.
    agent.join();

    EXPECT_TRUE(fs::exists(started));
    EXPECT_EQ(g.outcome, (Outcome { "cancelled", "已取消生成" }));
    EXPECT_TRUE(g.chunks.empty());
}

TEST(RefineReply, RunsThePlainVectorWithoutTheKnowledgeBaseInEveryMode)
{
    CloudEnv env;
    // Replaces the client by a script that leaves a mark in the home folder, so a call to it in
    // any mode can be detected afterwards.
    env.script("vell-kb", "touch \"$HOME/vell-kb-ran\"");
    const Vault vault(env, { { "a.md", note("退款多久到账", "三个工作日。") } });
    const ScopedEnv answer({ { "TOLK_ANSWER", "  改好的草稿 \n" } });
    for (const runner::AIReplyConfig& config : { config_for("none"), config_for("local", vault.path),
             config_for("cloud"), config_for("none", vault.path, true) }) {
        SCOPED_TRACE(config.kb_mode);
        EXPECT_EQ(outcome_of([&] { return refine_reply(CHAT, "  草稿\n", " 更短一些 ", config); }),
            (Outcome { "ok", "改好的草稿" }));
        // Draft and instruction reach the prompt trimmed, and the tool's answer is trimmed as
        // well.
        EXPECT_EQ(env.tolk_argv(),
            runner::plain_vector(config.command, config.args, build_refine_prompt(CHAT, "草稿", "更短一些")));
    }
    // An update started by mistake could still be running; waiting for it first makes the missing
    // index below a reliable sign that none was begun.
    kb::wait_for_background_updates();
    EXPECT_FALSE(fs::exists(env.home / "vell-kb-ran"));
    EXPECT_FALSE(kb::count_indexed_notes(vault.path).has_value());
}

// The draft is checked before the instruction: when both are blank, the error is the one about the
// draft. The two errors also differ in kind, "empty" for the draft and "failed" for the
// instruction.
TEST(RefineReply, NeedsADraftAndAnInstruction)
{
    CloudEnv env;
    struct Case {
        const char* draft;
        const char* instruction;
        Outcome outcome;
    };
    const Case cases[] = {
        { " \u3000\n", "更正式", { "empty", "没有可改写的草稿内容" } },
        { " ", " ", { "empty", "没有可改写的草稿内容" } },
        { "草稿", " \n", { "failed", "请提供修改要求" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome.text);
        EXPECT_EQ(outcome_of([&] { return refine_reply(CHAT, c.draft, c.instruction, config_for("none")); }),
            c.outcome);
    }
    EXPECT_FALSE(env.tolk_ran());
}

}  // namespace
}  // namespace quillet::ai
