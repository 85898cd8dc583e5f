// The stand-in cloud knowledge-base tool: its output carries the marks the cloud client reads.
#include <gtest/gtest.h>

#include "kb_test_support.h"
#include "support/temp_home.h"

namespace quillet::kb {
namespace {

using quillet::testing::fixture;
using testing::run_tool;

const std::string LIBRARY = "VELL_KB_ROOT=" + fixture("kb/cloud_library").string();

// The text after the last mark on each line that holds it, trimmed, in order.
std::vector<std::string> marked(const std::string& output, const std::string& mark)
{
    // The mark is measured in bytes: 📄 takes four in UTF-8, so in "📄 a.md" the text starts at byte
    // 5, after one separator byte. A line must not end right at its mark, because substr throws
    // when it starts beyond the end.
    std::vector<std::string> found;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (const auto at = line.rfind(mark); at != std::string::npos)
            found.push_back(line.substr(at + mark.size() + 1));
    }
    return found;
}

TEST(VellKbTool, ListNamesTheLibraryFolderAfterTheFolderMark)
{
    const auto run = run_tool(VELL_KB_TOOL, { "list" }, { LIBRARY });
    EXPECT_EQ(run.exit_code, 0);
    // Comparing the whole vector also proves that exactly one line carries the folder mark.
    EXPECT_EQ(marked(run.out, "📁"), std::vector<std::string> { fixture("kb/cloud_library").string() });
}

TEST(VellKbTool, VerboseQueryNamesMatchingDocumentsAfterTheDocumentMark)
{
    const auto run = run_tool(VELL_KB_TOOL, { "query", "怎么申请退款", "--verbose" }, { LIBRARY });
    EXPECT_EQ(run.exit_code, 0);
    // The order of the documents is part of the check, not only which ones match.
    EXPECT_EQ(marked(run.out, "📄"),
        (std::vector<std::string> { "processed-data/退款政策.md", "notes/_RAW_INDEX.txt" }));

    const auto quiet = run_tool(VELL_KB_TOOL, { "query", "退款" }, { LIBRARY });
    EXPECT_EQ(quiet.exit_code, 0);
    EXPECT_TRUE(marked(quiet.out, "📄").empty()) << "marks only with --verbose";
    // Even with --verbose, a query that matches nothing must print no document mark.
    EXPECT_TRUE(
        marked(run_tool(VELL_KB_TOOL, { "query", "不相干", "--verbose" }, { LIBRARY }).out, "📄").empty());
}

TEST(VellKbTool, MissingLibraryOrBadArgumentsFail)
{
    // The exit code tells the two failures apart: 1 for a library that is not there, 2 for
    // arguments the tool does not accept.
    EXPECT_EQ(run_tool(VELL_KB_TOOL, { "list" }, { "VELL_KB_ROOT=/nonexistent/library" }).exit_code, 1);
    EXPECT_EQ(run_tool(VELL_KB_TOOL, { "query" }, { LIBRARY }).exit_code, 2);
    EXPECT_EQ(run_tool(VELL_KB_TOOL, { "serve" }, { LIBRARY }).exit_code, 2);
}

}  // namespace
}  // namespace quillet::kb
