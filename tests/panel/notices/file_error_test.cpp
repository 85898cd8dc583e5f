/*
 * Checks how a caught file exception becomes the text of a notice: the lead, then the cause, then
 * a second line with what was being done and the long path.
 */
#include "panel/notices/file_error.h"

#include <system_error>

#include <gtest/gtest.h>

namespace quillet::panel {
namespace {

TEST(FileErrorMessage, PutsTheCauseBeforeTheOperationAndItsFile)
{
    const QString lead = QStringLiteral("写入失败：");
    const QString deep = QStringLiteral("/home/agent/知识库/售后/很长的文件夹名/2026-03-05-退货运费.md");
    struct Case {
        const char* name;
        QString message;
        QString expected;
    };
    // An IoError text is cut at the colon before its cause and the halves swap places; without a
    // cause it stays whole on one line. For a filesystem_error the error code's message and the
    // path are used, and its own "cannot create directories" text does not appear.
    const Case cases[] = {
        { "an IoError",
            file_error_message(lead, IoError("cannot write " + deep.toStdString() + ": Permission denied")),
            lead + QStringLiteral("Permission denied\ncannot write ") + deep },
        { "an IoError without a cause", file_error_message(lead, IoError("disk gone")),
            lead + QStringLiteral("disk gone") },
        { "a file-system error",
            file_error_message(lead,
                std::filesystem::filesystem_error("cannot create directories", deep.toStdString(),
                    std::make_error_code(std::errc::not_a_directory))),
            lead + QStringLiteral("Not a directory\n") + deep },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.message, c.expected);
    }
}

}  // namespace
}  // namespace quillet::panel
