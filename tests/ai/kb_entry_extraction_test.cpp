#include "ai/kb_entry_extraction.h"

#include <map>

#include <gtest/gtest.h>

#include "ai/prompts.h"
#include "runner/standin.h"
#include "support/temp_home.h"

namespace quillet::ai {
namespace {

using runner::tests::ScopedEnv;

// The fields are content, time and sender, in that order.
const std::vector<ChatMessage> CHAT = { { "退款多久到账？", std::nullopt, std::nullopt },
    { "三个工作日内", std::nullopt, std::string("我") } };

constexpr const char* ENTRY = R"({"title": "退款到账", "scenario": "客户问退款", "tags": ["退款", "售后"]})";

TEST(ExtractKbEntry, RunsTheFixedExtractionVectorWhateverTheSettings)
{
    const quillet::testing::TempHome home;
    const auto log = home.root() / "argv.log";
    const ScopedEnv env(
        { { "TOLK_ARGV_LOG", log.string() }, { "TOLK_ANSWER", ENTRY }, { "TOLK_PIECE", "0" } });
    runner::AIReplyConfig config = runner::tests::standin_config();
    // These arguments must not show up in the logged vector, which is built from the command and
    // the prompt alone. The limit of 1 does count: the expected prompt is built with it and so
    // holds just the second message.
    config.args = { "--code", "-p" };
    config.max_messages = 1;

    EXPECT_EQ(extract_kb_entry(CHAT, "退款三个工作日内到账。", config), Json::parse(ENTRY));
    EXPECT_EQ(runner::tests::read_standin_log(log).argv,
        runner::extraction_vector(
            config.command, build_extraction_prompt(CHAT, "退款三个工作日内到账。", 1)));
}

TEST(ExtractKbEntry, TakesOneJsonObjectUnwrappingAFencedBlock)
{
    const std::string entry = ENTRY;
    struct Case {
        const char* name;
        std::string output;
        std::optional<Json> result;
    };
    // The output must be one JSON object after trimming and removing a fence. A closing fence has
    // to start its line, otherwise the backquotes stay in the text and parsing fails. In the last
    // case the object adds one level to MAX_JSON_DEPTH arrays, giving MAX_JSON_DEPTH + 1; its
    // brackets balance, so depth is the only thing wrong with it.
    const Case cases[] = {
        { "bare object", entry, Json::parse(ENTRY) },
        { "fenced with an info string", "```json\n" + entry + "\n```", Json::parse(ENTRY) },
        { "fenced, white space around", " \n```\n" + entry + "\n```\n\n", Json::parse(ENTRY) },
        { "fields of other types are kept", R"({"title": 1, "extra": null})",
            Json::parse(R"({"title": 1, "extra": null})") },
        { "an indented fence line stays in the text", "```json\n" + entry + "\n  ```", std::nullopt },
        { "prose before the object", "好的，条目如下：\n" + entry, std::nullopt },
        { "text after the object", entry + "\n以上。", std::nullopt },
        { "an array", R"([{"title": "a"}])", std::nullopt },
        { "a string", R"("退款")", std::nullopt },
        { "an empty fence", "```json\n```", std::nullopt },
        { "a number beyond a double", R"({"title": "退款", "n": 1e400})", std::nullopt },
        { "nested past the bound",
            R"({"title":)" + std::string(MAX_JSON_DEPTH, '[') + std::string(MAX_JSON_DEPTH, ']') + "}",
            std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedEnv env({ { "TOLK_ANSWER", c.output }, { "TOLK_PIECE", "0" } });
        EXPECT_EQ(extract_kb_entry(CHAT, "回复", runner::tests::standin_config()), c.result);
    }
}

TEST(ExtractKbEntry, AFailedRunGivesNothing)
{
    struct Case {
        const char* name;
        std::map<std::string, std::string> env;
        // The default lets a case name just its fault; the missing tool is the one that replaces
        // the command.
        std::string command = runner::tests::standin_path();
    };
    // Two of the faults come with a valid entry, so a result there would mean that the exit status
    // or the broken encoding had been overlooked.
    const Case cases[] = {
        { "missing tool", {}, "no-such-ai-tool" },
        { "non-zero exit with an object on standard output",
            { { "TOLK_FAULT", "exit" }, { "TOLK_STDOUT", ENTRY } } },
        { "time limit", { { "TOLK_FAULT", "hang" } } },
        { "not UTF-8", { { "TOLK_FAULT", "invalid" }, { "TOLK_ANSWER", ENTRY } } },
        { "no output", { { "TOLK_FAULT", "silent" } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedEnv env(c.env);
        runner::AIReplyConfig config = runner::tests::standin_config(1);
        config.command = c.command;
        EXPECT_EQ(extract_kb_entry(CHAT, "回复", config), std::nullopt);
    }
}

}  // namespace
}  // namespace quillet::ai
