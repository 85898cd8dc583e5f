/*
 * Runs the command-line tool's commands and checks three results: exit status, standard output and
 * standard error. Most cases call run_cli in this process with string streams; a few start the
 * built program through run_tool to cover what only a real process has, its argument list and exit
 * code. Hits go to standard output as one JSON object per line, errors to standard error, with
 * status 2 for bad usage and 1 for work that failed.
 */
#include "kb/kb_cli.h"

#include <sstream>

#include <gtest/gtest.h>

#include "common/json.h"
#include "kb/search/kb_ask.h"
#include "kb_test_support.h"

namespace quillet::kb {
namespace {

using testing::run_tool;
using testing::TempVault;

struct CliRun {
    int status;
    std::string out;
    std::string err;
};

CliRun cli(const std::vector<std::string>& args)
{
    std::ostringstream out;
    std::ostringstream err;
    const int status = run_cli(args, out, err);
    return { status, out.str(), err.str() };
}

// Builds the line expected for a hit. It is compared as text, so the order of the keys counts as
// much as their values.
std::string hit_line(const SearchResult& hit)
{
    return Json {
        { "path", hit.path }, { "title", hit.title }, { "scenario", hit.scenario }, { "tags", hit.tags },
        { "snippet", hit.snippet }, { "score", hit.score }
    }.dump()
        + '\n';
}

TEST(KbCli, RebuildUpdateAndSearchPrintOneJsonObjectPerLine)
{
    TempVault v;
    v.note("退款.md", "---\ntitle: 退款流程\ntags: [退款, 售后]\nscenario: 要求退款\n---\n七天无理由退款。");
    // A name that is not UTF-8: it counts as visited and is printed further down with U+FFFD for
    // its first byte, because JSON text has to be valid Unicode.
    v.note("\xff名字.md", "名字坏了的退款笔记");
    EXPECT_EQ(cli({ "rebuild", v.vault, "--db", v.db }).out, "{\"visited\":2}\n");
    EXPECT_EQ(cli({ "update", v.vault, "--db", v.db }).out, "{\"added\":0,\"deleted\":0,\"skipped\":0}\n");

    const CliRun run = cli({ "search", "退款", "--vault", v.vault, "--top-k", "5", "--db", v.db });
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream lines(run.out);
    std::vector<Json> hits;
    // Parsed line by line, so a hit spread over two lines would end the test with a parse error.
    for (std::string line; std::getline(lines, line);)
        hits.push_back(Json::parse(line));  // valid JSON even for a file name that is not UTF-8
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].dump(),
        "{\"path\":\"" + v.vault
            + "/退款.md\",\"title\":\"退款流程\",\"scenario\":\"要求退款\","
              "\"tags\":[\"退款\",\"售后\"],\"snippet\":\"七天无理由退款。\",\"score\":1.0}");
    EXPECT_EQ(hits[1]["path"], v.vault + "/\uFFFD名字.md");
    // The first newline is also the last character, which means a single line.
    EXPECT_EQ(cli({ "search", "退款", "--vault", v.vault, "--top-k", "1", "--db", v.db }).out.find('\n'),
        cli({ "search", "退款", "--vault", v.vault, "--top-k", "1", "--db", v.db }).out.size() - 1);
}

TEST(KbCli, AskPrintsTheChatRetrievalsHitsAsSearchPrintsItsOwn)
{
    TempVault v;
    v.note("buds.md", "---\ntitle: 耳机右边没有声音\ntags: [耳机]\n---\n放回充电盒重新配对。");
    v.note("invoice.md", "---\ntitle: 如何开发票\n---\n在订单详情页申请。");
    cli({ "rebuild", v.vault, "--db", v.db });
    const std::string chat = "在吗 我的耳机没声音了";
    const CliRun run = cli({ "ask", chat, "--vault", v.vault, "--top-k", "1", "--db", v.db });
    ASSERT_EQ(run.status, 0) << run.err;
    // The expected line comes from ask with the same arguments, so the test holds whatever score
    // and snippet the ranking gives.
    const std::vector<SearchResult> hits = ask(chat, v.vault, 1, v.db);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(run.out, hit_line(hits.front()));
}

TEST(KbCli, BadUsageAndFailuresGoToStandardErrorWithNonZeroStatus)
{
    TempVault v;
    // Status 2 is for arguments that cannot be used, 1 for a vault or database folder that is not
    // there. An option belongs to its command: rebuild refuses --vault. A number must be whole to
    // its last character, so 3x is refused rather than read as 3, and 0 is refused too.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string message;
    } cases[] = {
        { {}, 2, "usage: quillet-kb" },
        { { "frobnicate", v.vault }, 2, "unknown command frobnicate" },
        { { "rebuild" }, 2, "rebuild needs a vault folder" },
        { { "rebuild", v.vault, "--db" }, 2, "--db needs a value" },
        { { "rebuild", v.vault, "--vault", "x" }, 2, "unknown option --vault" },
        { { "search", "q" }, 2, "search needs --vault VAULT" },
        { { "search", "q", "--vault", v.vault, "--top-k", "0" }, 2, "--top-k needs a positive whole number" },
        { { "search", "q", "--vault", v.vault, "--top-k", "3x" }, 2,
            "--top-k needs a positive whole number" },
        { { "ask", "q" }, 2, "ask needs --vault VAULT" },
        { { "ask", "--vault", v.vault }, 2, "ask needs the chat text" },
        { { "update", v.vault + "/missing", "--db", v.db }, 1,
            "vault_path 不存在或不是目录: " + v.vault + "/missing" },
        { { "rebuild", v.vault, "--db", v.vault + "/nowhere/kb.db" }, 1,
            "quillet-kb: 数据库所在的文件夹不存在: " + v.vault + "/nowhere\n" },
        { { "update", v.vault, "--db", v.vault + "/nowhere/kb.db" }, 1,
            "quillet-kb: 数据库所在的文件夹不存在: " + v.vault + "/nowhere\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const CliRun run = cli(c.args);
        EXPECT_EQ(run.status, c.status);
        // Standard output stays empty on failure, so a program reading JSON there does not meet an
        // error text.
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

TEST(KbCli, HelpAndVersionArePrintedAndEndWell)
{
    const std::string version = std::string("quillet-kb ") + QUILLET_PROJECT_VERSION + "\n";
    // --version wins over a command after it: rebuild without a vault would otherwise be a usage
    // error.
    const struct {
        std::vector<std::string> args;
        std::string out;  // a prefix of it for the usage
    } cases[] = {
        { { "--help" }, "usage: quillet-kb rebuild VAULT [--db PATH]\n" },
        { { "-h" }, "usage: quillet-kb rebuild VAULT [--db PATH]\n" },
        { { "--version" }, version },
        { { "--version", "rebuild" }, version },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        const CliRun run = cli(c.args);
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(run.out.starts_with(c.out)) << run.out;
        EXPECT_EQ(run.err, "");
    }
    EXPECT_NE(cli({ "--help" }).out.find("quillet-kb --help | --version\n"), std::string::npos);
}

TEST(KbCli, DoubleDashEndsTheOptionsSoAQueryMayBeginWithDashes)
{
    TempVault v;
    v.note("a.md", "加上 --force 参数");
    cli({ "rebuild", v.vault, "--db", v.db });
    // Only the first -- ends the options. In the second case the next -- is already the query,
    // which leaves --db as an argument too many; in the last one nothing follows, so the query is
    // missing.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string found;  // a piece of the output, or of the error
    } cases[] = {
        { { "search", "--vault", v.vault, "--db", v.db, "--", "--force" }, 0, "\"title\":\"a\"" },
        { { "search", "--vault", v.vault, "--", "--", "--db", v.db }, 2, "unexpected argument --db" },
        { { "search", "--force", "--vault", v.vault, "--db", v.db }, 2, "unknown option --force" },
        { { "search", "--vault", v.vault, "--db", v.db, "--" }, 2, "search needs a query" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.found);
        const CliRun run = cli(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE((run.out + run.err).find(c.found), std::string::npos) << run.out << run.err;
    }
    // The same through the real program, where dashes, a space and Chinese text have to arrive as
    // one argument.
    const auto tool
        = run_tool(QUILLET_KB_TOOL, { "search", "--vault", v.vault, "--db", v.db, "--", "--force 参数" });
    EXPECT_EQ(Json::parse(tool.out)["title"], "a");
}

TEST(KbCli, ToolRunsAsItsOwnProgram)
{
    TempVault v;
    v.note("a.md", "工具里的笔记");
    // Two processes run one after the other, so the note the second finds has come through the
    // database file.
    const auto rebuilt = run_tool(QUILLET_KB_TOOL, { "rebuild", v.vault, "--db", v.db });
    EXPECT_EQ(rebuilt.exit_code, 0);
    EXPECT_EQ(rebuilt.out, "{\"visited\":1}\n");
    const auto found = run_tool(QUILLET_KB_TOOL, { "search", "工具里", "--vault", v.vault, "--db", v.db });
    EXPECT_EQ(Json::parse(found.out)["title"], "a");
    const auto failed = run_tool(QUILLET_KB_TOOL, { "rebuild", v.vault + "/missing", "--db", v.db });
    EXPECT_EQ(failed.exit_code, 1);
    EXPECT_EQ(failed.out, "");
    // Compared whole, unlike the table above: the program's name, the message and one newline.
    EXPECT_EQ(failed.err, "quillet-kb: vault_path 不存在或不是目录: " + v.vault + "/missing\n");
}

}  // namespace
}  // namespace quillet::kb
