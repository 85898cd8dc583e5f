#include "kb/cloud/vell_kb_client.h"

#include <functional>
#include <map>
#include <ostream>

#include <gtest/gtest.h>

#include "kb/vell_kb_test_env.h"
#include "runner/ai_errors.h"
#include "runner/child_run.h"

namespace quillet::kb {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::CloudEnv;

// Follows the question directly, which is why it starts with its own line breaks. The tests
// compare it byte for byte with what the AI command received.
constexpr const char* PROMPT_TAIL
    = "\n\n请根据上方知识库文档内容回答用户问题。\n"
      "要求：只输出最终回答正文，语言简洁、条理清晰；必须在回答末尾标注来源文件路径；"
      "如文档中没有相关信息，明确说明\"未找到\"，不要编造。";

// Counts pieces, not bytes: 4100 times a three-byte character gives 12300 bytes.
std::string repeat(const std::string& piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// A vell-kb that answers every query with `listing` and says nothing to `list`.
void listing_tool(const CloudEnv& env, const std::string& listing)
{
    // Any call not of the form query --verbose -- exits with success and no output, so a test
    // needing listed documents also depends on the argument order. The quoted END keeps the shell
    // from expanding anything in the listing, which must not contain a line END itself.
    env.script("vell-kb",
        "[ \"$1\" = query ] && [ \"$2\" = --verbose ] && [ \"$3\" = -- ] || exit 0\n"
        "printf '%s' \"$4\" > \"$HOME/question\"\n"
        "cat <<'END'\n"
            + listing + "\nEND");
}

// A vell-kb running `body`, or none when it is empty.
void vell_kb_tool(const CloudEnv& env, const std::string& body)
{
    if (body.empty())
        env.remove("vell-kb");
    else
        env.script("vell-kb", body);
}

std::vector<std::string> paths_of(const std::vector<FetchedDoc>& docs)
{
    std::vector<std::string> paths;
    for (const FetchedDoc& doc : docs)
        paths.push_back(doc.path);
    return paths;
}

// Folds an answer or an exception into one comparable value, so tables can list successes and
// failures side by side.
struct Outcome {
    std::string kind;  // ok, unavailable, timeout, query, not_utf8
    std::string text;
    bool operator==(const Outcome&) const = default;
};

// GoogleTest finds this by argument lookup and prints readable text when two outcomes differ.
void PrintTo(const Outcome& outcome, std::ostream* os)
{
    *os << outcome.kind << ": " << outcome.text;
}

// Exceptions of other types pass through and fail the test that called it.
Outcome outcome_of(const std::function<VellKBResult()>& run)
{
    try {
        return { "ok", run().answer };
    } catch (const VellKBUnavailableError& e) {
        return { "unavailable", e.what() };
    } catch (const VellKBTimeoutError& e) {
        return { "timeout", e.what() };
    } catch (const VellKBQueryError& e) {
        return { "query", e.what() };
    } catch (const runner::OutputNotUtf8Error& e) {
        return { "not_utf8", e.what() };
    }
}

TEST(VellKbStandIn, AfterADoubleDashTheQuestionMayStartWithADash)
{
    struct Case {
        const char* name;
        runner::ArgumentVector args;
        int status;
        std::string first_line;
    };
    // After the double dash nothing is an option any more, so the second case has two words of
    // question text and ends with status 2 and empty standard output.
    const Case cases[] = {
        { "options, then the question", { "query", "--verbose", "--", "-退款" }, 0, "查询：-退款" },
        { "--verbose after the double dash is question text", { "query", "--", "-退款", "--verbose" }, 2,
            "" },
        { "a dash without the double dash is an option", { "query", "-退款", "--verbose" }, 2, "" },
        { "the question first, as before", { "query", "退款", "--verbose" }, 0, "查询：退款" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runner::ArgumentVector argv = c.args;
        // The cases hold only the arguments; the program itself has to come first.
        argv.insert(argv.begin(), VELL_KB_TOOL);
        const runner::ChildRun run = runner::run_child(argv, { .timeout = 60s });
        EXPECT_EQ(run.status, c.status) << run.err;
        // With no line break in the output, find gives npos and the whole output is compared, so
        // an empty output matches an empty first line.
        EXPECT_EQ(run.out.substr(0, run.out.find('\n')), c.first_line);
    }
}

TEST(VellKBClient, FindsItsToolsOnTheSearchPath)
{
    CloudEnv env;
    EXPECT_TRUE(is_available());
    EXPECT_EQ(_vell_kb_bin(), (env.bin / "vell-kb").string());
    // The link is made after the environment is already in use, so the path has to be searched at
    // the time of the call.
    env.link("tolk", runner::tests::standin_path());
    EXPECT_EQ(_tolk_bin(), (env.bin / "tolk").string());

    // A missing tool yields its bare name instead of an empty string, so callers have to ask
    // is_available to learn whether it exists.
    env.remove("vell-kb");
    EXPECT_FALSE(is_available());
    EXPECT_EQ(_vell_kb_bin(), "vell-kb");
}

TEST(ResolveKbRoot, TakesTheRouterFilesLibraryElseAsksTheTool)
{
    CloudEnv env;
    const std::string listed = env.library.string();  // what the stand-in's `list` names
    struct Case {
        const char* name;
        std::string router;  // empty: no router file
        std::string root;
    };
    // A named default is final: if its root is empty or its id is unknown, the tool is asked and
    // the other libraries are not tried. Only without a default does the first library with a
    // non-empty root win. Unreadable JSON also leads to the tool, including 1e400, which exceeds
    // the largest double of about 1.8e308.
    const Case cases[] = {
        { "default library, ~ expanded",
            R"({"default_active": "b", "libraries": [{"id": "a", "root": "/lib/a"}, {"id": "b", "root": "~/kb/b"}]})",
            (env.home / "kb/b").string() },
        { "no default: the first library with a root",
            R"({"libraries": [{"id": "a", "root": ""}, {"id": "b"}, {"id": "c", "root": "/lib/c"}]})",
            "/lib/c" },
        { "a bare ~", R"({"libraries": [{"id": "a", "root": "~"}]})", env.home.string() },
        { "entries that are not objects are passed over", R"({"libraries": ["x", 3, {"root": "/lib/d"}]})",
            "/lib/d" },
        { "the default library has an empty root",
            R"({"default_active": "a", "libraries": [{"id": "a", "root": ""}, {"id": "b", "root": "/lib/b"}]})",
            listed },
        { "the default names no library",
            R"({"default_active": "z", "libraries": [{"id": "a", "root": "/a"}]})", listed },
        { "no libraries", R"({"default_active": "a"})", listed },
        { "not JSON", R"({"libraries": [)", listed },
        { "a number beyond a double", R"({"libraries": [{"id": "a", "root": "/lib/a", "n": 1e400}]})",
            listed },
        { "not an object", R"([{"id": "a", "root": "/lib/a"}])", listed },
        { "no router file", "", listed },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the router file of the case before, or the "no router file" case would still find
        // one.
        fs::remove_all(env.home / ".claude");
        if (!c.router.empty())
            env.router(c.router);
        EXPECT_EQ(_resolve_kb_root(), c.root);
    }
}

TEST(ResolveKbRoot, ListGivesTheFirstExistingFolderAfterTheLastMarkWhateverTheExitCode)
{
    CloudEnv env;
    // The listing below names this file as if it were a folder, so it must exist for the test to
    // tell files from folders.
    env.doc("note.md", "x");
    // The lines are tried in turn: the first has no mark, the second names nothing that exists,
    // the third a file. In the last, text after the first mark would be no path, so the last mark
    // counts and the spaces around the path are trimmed. The exit status 3 is ignored.
    env.script("vell-kb",
        "[ \"$1\" = list ] || exit 9\n"
        "echo '已配置的知识库：'\n"
        "echo '  * gone  📁 /no/such/folder'\n"
        "echo '  * file  📁 "
            + (env.library / "note.md").string()
            + "'\n"
              "echo '  * kb 📁 folder 📁   "
            + env.library.string()
            + "  '\n"
              "exit 3");
    EXPECT_EQ(_resolve_kb_root(), env.library.string());
}

TEST(ResolveKbRoot, EmptyWhenNothingNamesAFolder)
{
    CloudEnv env;
    struct Case {
        const char* name;
        std::string tool;  // script body; empty: no vell-kb at all
    };
    // The slow tool prints an existing folder before it hangs, so an empty result shows that
    // output from a run cut short is discarded. Through exec the sleep replaces the shell, leaving
    // no child process behind to hold the output open.
    const Case cases[] = {
        { "no vell-kb", "" },
        { "list names no existing folder", "echo '📁 /no/such/folder'\necho 'no mark here'" },
        { "list outlives its limit", "echo '📁 /'\nexec /bin/sleep 5" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vell_kb_tool(env, c.tool);
        EXPECT_EQ(_resolve_kb_root(300ms), "");
    }
}

TEST(ParseDocPaths, TakesTheTextAfterTheLastDocumentMarkOnce)
{
    struct Case {
        const char* name;
        const char* output;
        std::vector<std::string> paths;
    };
    // Each line is read on its own: the text after its last mark is trimmed, then empty and
    // repeated paths are dropped. So "📄  a.md " is the same path as "📄 a.md" and keeps the first
    // place.
    const Case cases[] = {
        { "verbose listing", "命中 2 篇文档\n  1. 相关度 3 📄 processed-data/退款.md  \n  2. 📄 faq/b.md\n",
            { "processed-data/退款.md", "faq/b.md" } },
        { "repeats keep their first place", "📄 a.md\n📄 b.md\n📄  a.md \n📄 c.md", { "a.md", "b.md", "c.md" } },
        { "empty paths dropped", "📄   \n📄\n📄 c.md", { "c.md" } },
        { "the last mark of a line counts", "📄 x 📄 y.md", { "y.md" } },
        { "carriage returns trimmed", "📄 a.md\r\n📄 b.md\r\n", { "a.md", "b.md" } },
        { "lines without the mark", "命中 0 篇文档\n📁 /lib\nfaq/a.md\n", {} },
        { "nothing", "", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(_parse_doc_paths(c.output), c.paths);
    }
}

TEST(FetchTopDocs, PutsProcessedDataFirstAndReadsTheFirstThree)
{
    CloudEnv env;
    for (const char* path :
        { "faq/a.md", "processed-data/_RAW_INDEX/raw.md", "processed-data/b.md", "processed-data/c.md" })
        env.doc(path, std::string("正文 ") + path);
    // Five lines name four different documents. The two ordinary processed-data files move ahead
    // of faq/a.md and keep their order between them, while the one under _RAW_INDEX gets no such
    // preference and misses the three places.
    listing_tool(env,
        "📄 faq/a.md\n📄 processed-data/_RAW_INDEX/raw.md\n📄 processed-data/b.md\n"
        "📄 faq/a.md\n📄 processed-data/c.md");

    const std::vector<FetchedDoc> docs = _fetch_top_docs(env.library.string(), "退款 多久 \"到账\"");
    const std::vector<FetchedDoc> expected = {
        { "processed-data/b.md", "正文 processed-data/b.md" },
        { "processed-data/c.md", "正文 processed-data/c.md" },
        { "faq/a.md", "正文 faq/a.md" },
    };
    EXPECT_EQ(docs, expected);
    // The question reaches the tool as one argument, quotes and all.
    EXPECT_EQ(quillet::testing::slurp(env.home / "question"), "退款 多久 \"到账\"");
}

TEST(FetchTopDocs, CutsADocumentAt4000CodePoints)
{
    CloudEnv env;
    struct Case {
        const char* name;
        std::string text;
        std::string read;
    };
    // The limit counts code points, not bytes or UTF-16 units. 4000 emoji take 16000 bytes and
    // 8000 UTF-16 units yet are kept whole, and 3999 letters plus one three-byte character make
    // 4002 bytes and stay uncut.
    const Case cases[] = {
        { "three-byte characters", repeat("字", 4100), repeat("字", 4000) },
        { "four-byte characters", repeat("😀", 4001), repeat("😀", 4000) },
        { "exactly 4000", repeat("a", 3999) + "字", repeat("a", 3999) + "字" },
        { "shorter", "短文档\n第二行\n", "短文档\n第二行\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env.doc("doc.md", c.text);
        listing_tool(env, "📄 doc.md");
        const std::vector<FetchedDoc> docs = _fetch_top_docs(env.library.string(), "q");
        // The element is accessed next, so a missing document has to end the test here.
        ASSERT_EQ(docs.size(), 1u);
        EXPECT_EQ(docs[0].text, c.read);
    }
}

TEST(FetchTopDocs, SkipsDocumentsItCannotOrMayNotReadWithoutReplacingThem)
{
    CloudEnv env;
    const fs::path outside = env.temp.write("outside/secret.md", "机密");
    // The link's own path lies inside the library, so it can be refused only by looking at where
    // it leads.
    fs::create_symlink(outside, env.library / "link.md");
    env.doc("ok.md", "可读");
    env.doc("ok2.md", "也可读");
    env.doc("bad.md", "\xE4\xBD\xFF 不是 UTF-8");
    // The bad byte comes after exactly 4000 characters, just past the part that is kept.
    env.doc("late-bad.md", repeat("字", 4000) + "\xFF");
    fs::create_directories(env.library / "folder.md");
    const std::string inside_abs = (env.library / "ok.md").string();
    struct Case {
        const char* name;
        std::string listing;
        std::vector<std::string> read;
    };
    // The three places are given out before reading. In the first case missing.md, bad.md and
    // ok.md take them, so ok2.md in fourth place is never used. Paths that lead outside are
    // dropped earlier, which is why ok.md still gets a place behind three of them. An absolute
    // path is reported as it was listed.
    const Case cases[] = {
        { "missing and undecodable are not replaced by the fourth",
            "📄 missing.md\n📄 bad.md\n📄 ok.md\n📄 ok2.md", { "ok.md" } },
        { "a folder is no document", "📄 folder.md\n📄 ok2.md", { "ok2.md" } },
        { "bad bytes after the cut do not matter", "📄 late-bad.md", { "late-bad.md" } },
        { "an absolute path inside the library", "📄 " + inside_abs, { inside_abs } },
        { "paths leading out of the library take none of the three places",
            "📄 ../outside/secret.md\n📄 " + outside.string() + "\n📄 link.md\n📄 ok.md", { "ok.md" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        listing_tool(env, c.listing);
        EXPECT_EQ(paths_of(_fetch_top_docs(env.library.string(), "q")), c.read);
    }
}

TEST(FetchTopDocs, NothingWhenTheQueryFails)
{
    CloudEnv env;
    // The document exists, so an empty result has to come from the failed query and not from an
    // unreadable file.
    env.doc("a.md", "正文");
    struct Case {
        const char* name;
        std::string tool;  // script body; empty: no vell-kb
        std::string root;
    };
    const std::string root = env.library.string();
    // Most scripts print a valid path before they fail, which shows that the listing of a failed
    // run is not used even in part.
    const Case cases[] = {
        { "no library folder: not even asked", "touch \"$HOME/asked\"\necho '📄 a.md'", "" },
        { "non-zero exit", "echo '📄 a.md'\nexit 1", root },
        { "only white space", "printf ' \\n\\t\\n'", root },
        { "outlives its limit", "echo '📄 a.md'\nexec /bin/sleep 5", root },
        { "no vell-kb", "", root },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vell_kb_tool(env, c.tool);
        EXPECT_TRUE(_fetch_top_docs(c.root, "q", 300ms).empty());
    }
    // Only the script of the first case can create this file, so its absence proves that an empty
    // root stops the query before the tool starts.
    EXPECT_FALSE(fs::exists(env.home / "asked"));
}

TEST(QueryCloud, WithoutVellKbRaisesTheInstallHintAndRunsNothing)
{
    CloudEnv env;
    env.remove("vell-kb");
    // The AI command given here does exist, so the error can only come from the missing vell-kb.
    const Outcome outcome
        = outcome_of([] { return query_cloud("退款", { .ai_command = runner::tests::standin_path() }); });
    EXPECT_EQ(outcome,
        (Outcome { "unavailable", "vell-kb CLI 未安装，请运行: npm install -g @orvane/vell-kb-cli" }));
    EXPECT_FALSE(env.tolk_ran());
}

TEST(QueryCloud, AsksTheAIWithTheDocumentsAndTheQuestion)
{
    CloudEnv env;
    // This folder is not the environment's default library, so finding the documents in it shows
    // that the router file was followed.
    const std::string root = (env.temp.root() / "routed").string();
    env.router(R"({"default_active": "main", "libraries": [{"id": "main", "root": ")" + root + R"("}]})");
    env.temp.write("routed/faq/a.md", "甲文档");
    env.temp.write("routed/processed-data/b.md", "乙文档\n第二行");
    listing_tool(env, "📄 faq/a.md\n📄 processed-data/b.md");
    // The white space around the answer checks that the result is trimmed at both ends while its
    // inner line break stays.
    runner::tests::ScopedEnv answer { { "TOLK_ANSWER", "  答案\n来源：processed-data/b.md \n" } };

    const VellKBResult result = query_cloud("退款 多久到账", { .ai_command = runner::tests::standin_path() });

    EXPECT_EQ(result.answer, "答案\n来源：processed-data/b.md");
    EXPECT_EQ(result.raw_output, result.answer);
    EXPECT_EQ(result.error, "");
    // The processed-data document comes first although it was listed second. Each document has its
    // own source line, which the AI needs in order to name the file it used.
    const std::string prompt = "【知识库文档内容（已预读，直接基于以下内容回答，无需再读文件）】\n"
                               "\n--- 来源：processed-data/b.md ---\n乙文档\n第二行\n"
                               "\n--- 来源：faq/a.md ---\n甲文档\n"
                               "\n\n---\n\n【用户问题】退款 多久到账"
        + std::string(PROMPT_TAIL);
    // The default arguments include an empty string after --tools, which must arrive as an
    // argument of its own. The prompt comes last, as a single argument.
    const std::vector<std::string> argv = { runner::tests::standin_path(), "--code", "-p", "--tools", "",
        "--no-session-persistence", prompt };
    EXPECT_EQ(env.tolk_argv(), argv);
}

TEST(QueryCloud, WithoutDocumentsThePromptStartsWithTheQuestion)
{
    CloudEnv env;
    // The text has no document mark, so neither a library folder nor a document can be found in
    // it.
    env.script("vell-kb", "echo '没有配置知识库'");
    // Arguments given by the caller replace the defaults altogether: only -p stands before the
    // prompt. Without documents their heading is left out too, but the separator before the
    // question stays.
    query_cloud("在吗",
        { .ai_command = runner::tests::standin_path(), .ai_args = std::vector<std::string> { "-p" } });
    const std::vector<std::string> argv
        = { runner::tests::standin_path(), "-p", "\n\n---\n\n【用户问题】在吗" + std::string(PROMPT_TAIL) };
    EXPECT_EQ(env.tolk_argv(), argv);
}

TEST(QueryCloud, RunsEndToEndWithTheStandInsAndTheRunnerOnThePath)
{
    CloudEnv env;
    env.doc("processed-data/退款政策.md", "# 退款政策\n\n退款申请通过后，款项 3 个工作日内原路退回。\n");
    env.doc("faq/会员.md", "# 会员\n\n会员积分每年清零一次。\n");
    // No AI command is passed below, so the client has to find this link on the search path.
    env.link("tolk", runner::tests::standin_path());

    const VellKBResult result = query_cloud("退款什么时候到账", { .scope = "售后", .timeout = 60 });

    EXPECT_EQ(
        result.answer, "退款申请通过后，款项 3 个工作日内原路退回。\n\n来源：processed-data/退款政策.md");
    const std::vector<std::string> argv = env.tolk_argv();
    // Reading the first element of an empty vector would be undefined, so the test stops here if
    // the AI never ran.
    ASSERT_FALSE(argv.empty());
    EXPECT_EQ(argv[0], (env.bin / "tolk").string());
}

TEST(QueryCloud, SlowKnowledgeBaseToolsAreCutShortAndTheAIIsStillAsked)
{
    CloudEnv env;
    // The root comes from the router file, so the slow tool is first met in the query step.
    env.router(R"({"libraries": [{"id": "main", "root": ")" + env.library.string() + R"("}]})");
    env.doc("a.md", "正文");
    // A readable document is named before the hang, but the prompt checked below holds no document
    // text: the partial listing was thrown away.
    env.script("vell-kb", "echo '📄 a.md'\nexec /bin/sleep 5");
    runner::tests::ScopedEnv answer { { "TOLK_ANSWER", "未找到" } };

    const VellKBResult result = query_cloud("q",
        { .ai_command = runner::tests::standin_path(), .tool_limits = { .list = 300ms, .query = 300ms } });

    EXPECT_EQ(result.answer, "未找到");
    EXPECT_EQ(env.tolk_argv().back(), "\n\n---\n\n【用户问题】q" + std::string(PROMPT_TAIL));
}

TEST(QueryCloud, ReportsTheAIStepsFailuresWithTheirMessages)
{
    CloudEnv env;
    env.script("vell-kb", "echo '没有配置知识库'");
    struct Case {
        const char* name;
        std::map<std::string, std::string> tool_env;
        int timeout;
        Outcome outcome;
        // The default lets most cases leave the command out; only the missing-command case names
        // another.
        std::string command = runner::tests::standin_path();
    };
    // The first 20 seconds of the timeout are set aside, so 21 leaves the AI step 1 s and 20
    // leaves none, and the message names what was left. For a failed command, trimmed standard
    // error is preferred and standard output is used if that is empty, cut at 200 characters, not
    // bytes. Death by signal 15 is shown as -15, with nothing after the colon.
    const Case cases[] = {
        { "missing AI command", {}, 60, { "unavailable", "AI 命令未找到（no-such-ai-tool），请确认已安装" },
            "no-such-ai-tool" },
        { "AI step gets timeout - 20 s", { { "TOLK_FAULT", "hang" } }, 21,
            { "timeout", "知识库问答超时（1s）" } },
        { "20 s leave the AI step no time", { { "TOLK_ANSWER", "太晚" } }, 20,
            { "timeout", "知识库问答超时（0s）" } },
        { "standard error, trimmed",
            { { "TOLK_FAULT", "exit" }, { "TOLK_STATUS", "3" }, { "TOLK_MESSAGE", "  出错了 \n" },
                { "TOLK_STDOUT", "输出" } },
            60, { "query", "AI 命令返回错误（exitcode=3）: 出错了" } },
        { "standard output when standard error is empty",
            { { "TOLK_FAULT", "exit" }, { "TOLK_STATUS", "2" }, { "TOLK_STDOUT", repeat("错", 250) } }, 60,
            { "query", "AI 命令返回错误（exitcode=2）: " + repeat("错", 200) } },
        { "standard error cut at 200 characters",
            { { "TOLK_FAULT", "exit" }, { "TOLK_MESSAGE", repeat("误", 300) } }, 60,
            { "query", "AI 命令返回错误（exitcode=1）: " + repeat("误", 200) } },
        { "killed by a signal", { { "TOLK_FAULT", "signal" } }, 60,
            { "query", "AI 命令返回错误（exitcode=-15）: " } },
        { "an empty answer is returned as it is", { { "TOLK_FAULT", "blank" } }, 60, { "ok", "" } },
        { "an answer that is not UTF-8", { { "TOLK_FAULT", "invalid" } }, 60,
            { "not_utf8", std::string(runner::NOT_UTF8_MESSAGE) } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lives for one pass of the loop, so that a fault set for one case does not reach the
        // next.
        const runner::tests::ScopedEnv tool_env(c.tool_env);
        EXPECT_EQ(
            outcome_of([&] { return query_cloud("q", { .timeout = c.timeout, .ai_command = c.command }); }),
            c.outcome);
    }
}

}  // namespace
}  // namespace quillet::kb
