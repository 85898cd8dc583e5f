/*
 * Moves phrase libraries in and out of the panel as JSON and checks each stage of the way.
 * read_phrase_import() turns a file into a JSON object or throws ImportError, merge_phrases()
 * folds that object into a library and counts what it added, refused or already had, and the
 * phrase view joins both to the file chooser, the warnings, the toast and phrases.json. The first
 * two are tested on their own; the view is tested through PhraseTransferTest. There the chooser
 * and dialog answers have to be queued before the action that asks for them, and a test then
 * compares the message with both the stored file and the library in memory.
 */
#include "panel/phrases/phrase_transfer.h"

#include <filesystem>

#include <QComboBox>
#include <QLabel>

#include "panel/notices/dialog_answers.h"
#include "panel/notices/file_chooser.h"
#include "panel/phrases/phrase_view.h"
#include "panel/support/panel_app_fixture.h"

namespace quillet::panel {
namespace {

namespace fs = std::filesystem;
using platform::SceneBuilder;
using quillet::testing::PanelAppFixture;
using quillet::testing::slurp;
using quillet::testing::TempHome;

TEST(ReadPhraseImport, RefusesWhatIsNoPhraseFile)
{
    TempHome home;
    const fs::path huge = home.write("huge.json", "{}");
    // Grown to one byte over the bound, so the size alone has to be the reason for the refusal.
    fs::resize_file(huge, MAX_IMPORT_BYTES + 1);
    const std::string invalid = "导入失败：文件无效（";
    const std::string shape = "导入失败：文件格式不正确（应为 JSON 对象）";
    // Only the start of the message is fixed, because the cause that follows differs from case to
    // case. The "past the bound" file is 65 levels deep: the object and 64 arrays inside it.
    const struct {
        const char* name;
        fs::path file;
        std::string message_start;
    } cases[] = {
        { "not JSON", home.write("bad.json", "{\"问候语\": [\"缺了结尾\""), invalid },
        { "not UTF-8", home.write("latin.json", "{\"a\": [\"caf\xe9\"]}"), invalid },
        { "missing", home.root() / "none.json", invalid },
        { "a folder", home.root(), invalid },
        { "too large", huge, invalid + "文件过大" },
        { "nested past the bound",
            home.write("deep.json", "{\"组\": " + std::string(64, '[') + std::string(64, ']') + "}"),
            invalid },
        { "nested deep enough to crash a recursive walk",
            home.write(
                "hostile.json", "{\"组\": " + std::string(100000, '[') + std::string(100000, ']') + "}"),
            invalid },
        { "an array", home.write("array.json", R"([["你好"]])"), shape },
        { "a string", home.write("string.json", R"("你好")"), shape },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // Only ImportError is caught below. Any other exception leaves the test and fails it,
            // so each kind of bad file has to arrive as this one type.
            read_phrase_import(c.file);
            ADD_FAILURE() << "accepted";
        } catch (const ImportError& e) {
            const std::string message = e.what();
            // rfind with position 0 looks at the very start only, so 0 means the message begins
            // with the expected text.
            EXPECT_EQ(message.rfind(c.message_start, 0), 0u) << message;
            // The `invalid` prefix ends in an open bracket that the cause is written into, so the
            // message has to close it. The shape message is already complete.
            if (c.message_start != shape) {
                EXPECT_TRUE(message.ends_with("）")) << message;
            }
        }
    }
    // A UTF-8 byte order mark in front of the object is accepted, and so is a group without
    // phrases.
    EXPECT_EQ(
        read_phrase_import(home.write("ok.json", "\xEF\xBB\xBF{\"组\": []}")), Json::parse(R"({"组": []})"));
}

TEST(MergePhrases, AppendsToGroupsOfTheSameNameAndCreatesTheOthersAtTheEnd)
{
    Json library = Json::parse(R"({"问候语": ["您好"], "结束语": ["再见"]})");
    const Json imported = Json::parse(R"({
        "问候语": ["早上好", "晚上好"],
        "说明": "不是列表",
        "新组": [[{"type": "text", "content": "看图"}, {"type": "image", "path": "~/a.png"}]],
        "空组": []
    })");
    // Three added: two greetings and the block phrase. "说明" holds a string instead of a list, so
    // it is left out as a whole and not counted as refused. "空组" is created although it adds
    // nothing.
    EXPECT_EQ(merge_phrases(library, imported), (MergeCount { 3, 0 }));
    EXPECT_EQ(library, Json::parse(R"({
        "问候语": ["您好", "早上好", "晚上好"],
        "结束语": ["再见"],
        "新组": [[{"type": "text", "content": "看图"}, {"type": "image", "path": "~/a.png"}]],
        "空组": []
    })"));
}

TEST(MergePhrases, APhraseItsGroupHoldsIsCountedNotAddedAgain)
{
    Json library
        = Json::parse(R"({"问候语": ["您好", [{"type": "text", "content": "看图"}]], "结束语": ["再见"]})");
    const Json imported = Json::parse(R"({
        "问候语": ["您好", [{"type": "text", "content": "看图"}], "早上好", "早上好"],
        "结束语": ["您好"]
    })");
    // Two added, none refused, three already there. "您好", the block phrase and the second "早上好"
    // are the three, the last matched against the copy added just before it. "您好" is still added
    // to "结束语", because each group is compared only with itself.
    EXPECT_EQ(merge_phrases(library, imported), (MergeCount { 2, 0, 3 }));
    EXPECT_EQ(library, Json::parse(R"({
        "问候语": ["您好", [{"type": "text", "content": "看图"}], "早上好"],
        "结束语": ["再见", "您好"]
    })"));
}

TEST(MergePhrases, TakesOnlyStringsAndListsOfBlocksAndCountsTheRest)
{
    Json library = Json::parse(R"({"问候语": ["您好"]})");
    const Json imported = Json::parse(R"({
        "问候语": ["早上好", 1, 2.5, null, true, false, [1, 2], [], ["文字"], [{"type": "text", "content": "好"}, 3],
                 {"type": "text", "content": "不在列表里"}, [{"type": "text", "content": "看图"}], ""],
        "新组": [null]
    })");
    // The three taken are "早上好", the block list "看图" and the empty string. The eleven refused are
    // five bare numbers, booleans and nulls, four bad lists, the block outside a list, and the
    // null in "新组". A single wrong entry refuses its whole list.
    EXPECT_EQ(merge_phrases(library, imported), (MergeCount { 3, 11 }));
    // A group is created even when its only entry was refused.
    EXPECT_EQ(library, Json::parse(R"({
        "问候语": ["您好", "早上好", [{"type": "text", "content": "看图"}], ""],
        "新组": []
    })"));
}

// Starts with three phrases in two groups: two strings in "问候语", the group shown, and one block
// phrase in "售后".
class PhraseTransferTest : public PanelAppFixture {
protected:
    void SetUp() override
    {
        home.write("phrases.json",
            R"({"问候语": ["您好", "早上好"], "售后": [[{"type": "text", "content": "退货"}]]})");
        start(SceneBuilder().virtual_time());
        settle_status();
    }
    void TearDown() override
    {
        clear_file_choices();
        PanelAppFixture::TearDown();
    }
    // Read from disk at each call, so it shows what was saved and not what the panel holds in
    // memory.
    Json stored() const { return Json::parse(slurp(home.root() / "phrases.json")); }
    QString toast_text() const
    {
        // qobject_cast gives null for a null toast too, so one check covers both. A toast that is
        // not itself a label reads as empty here.
        QWidget* toast = app->notices().current_toast();
        auto* label = qobject_cast<QLabel*>(toast);
        return label ? label->text().trimmed() : QString();
    }
    // The single warning the last action showed, or empty.
    QString warning() const
    {
        // Two or more dialogs also read as empty, so a loop has to clear the answers before each
        // round.
        const std::vector<AnsweredDialog> dialogs = answered_dialogs();
        return dialogs.size() == 1 ? dialogs[0].message : QString();
    }
    // The dialog answer is there for the warning that a bad file brings. A good import asks
    // nothing and leaves it unused.
    void import_file(const fs::path& file)
    {
        queue_file_choice(QString::fromStdString(file.string()));
        queue_dialog_answer({});
        app->phrase_view().import_phrases();
    }
};

TEST_F(PhraseTransferTest, ExportThenImportAddsNothingTwice)
{
    const Json before = stored();
    // The chosen name has no extension; the export adds one and writes out.json.
    queue_file_choice(QString::fromStdString((home.root() / "out").string()));
    app->phrase_view().export_phrases();
    EXPECT_EQ(answered_file_choosers(), std::vector<QString> { QStringLiteral("导出话术库") });
    EXPECT_EQ(toast_text(), QStringLiteral("已导出到 out.json"));
    EXPECT_EQ(Json::parse(slurp(home.root() / "out.json")), before);

    import_file(home.root() / "out.json");
    EXPECT_TRUE(warning().isEmpty()) << warning().toStdString();
    // All three phrases count as present, one of them a block phrase, so block lists are compared
    // by content. The view still lists two, those of the group shown.
    EXPECT_EQ(toast_text(), QStringLiteral("导入的 3 条话术都已存在，未重复添加"));
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(app->phrase_view().visible_phrase_count(), 2);

    import_file(home.write("in.json", R"({"问候语": ["早上好", "晚上好", "晚上好"]})"));
    // "早上好" is in the library and the second "晚上好" repeats the first, which leaves one added and
    // two present.
    EXPECT_EQ(toast_text(), QStringLiteral("已合并导入 1 条话术（2 条已存在，未重复添加）"));
    EXPECT_EQ(stored()["问候语"], Json::parse(R"(["您好", "早上好", "晚上好"])"));
}

TEST_F(PhraseTransferTest, ANewGroupIsListedButNotChosen)
{
    import_file(home.write(
        "in.json", R"({"问候语": ["晚上好", "再会"], "新组 😀": [[{"type": "text", "content": "新"}]]})"));
    EXPECT_EQ(toast_text(), QStringLiteral("已合并导入 3 条话术"));
    auto* groups = app->phrase_view().findChild<QComboBox*>(QStringLiteral("group_selector"));
    // The two groups from the start and the new one, which comes last. The selection stays on
    // "问候语", so an import does not move the agent elsewhere.
    ASSERT_EQ(groups->count(), 3);
    EXPECT_EQ(groups->itemText(2), QStringLiteral("新组 😀"));
    EXPECT_EQ(groups->currentText(), QStringLiteral("问候语"));
    EXPECT_EQ(stored()["新组 😀"], Json::parse(R"([[{"type": "text", "content": "新"}]])"));
}

TEST_F(PhraseTransferTest, NonPhrasesAreSkippedAndCountedInTheToast)
{
    import_file(home.write("in.json",
        R"({"问候语": [7, "晚上好", null, false, [1, 2], [{"type": "text", "content": "再会"}]]})"));
    EXPECT_TRUE(warning().isEmpty()) << warning().toStdString();
    // Of six entries, 7, null, false and [1, 2] are refused. The string and the block phrase go
    // in, and two and two make the four visible cards.
    EXPECT_EQ(toast_text(), QStringLiteral("已合并导入 2 条话术（已跳过 4 条无效话术）"));
    EXPECT_EQ(stored()["问候语"],
        Json::parse(R"(["您好", "早上好", "晚上好", [{"type": "text", "content": "再会"}]])"));
    EXPECT_EQ(app->phrase_view().visible_phrase_count(), 4);
}

TEST_F(PhraseTransferTest, BadImportsWarnAndChangeNothing)
{
    const Json before = stored();
    const struct {
        const char* name;
        std::string bytes;
        QString warning;
    } cases[] = {
        { "JSON array", R"([["你好"]])", QStringLiteral("导入失败：文件格式不正确（应为 JSON 对象）") },
        { "only a string", R"({"问候语": "你好"})", QStringLiteral("导入文件中没有可用的话术") },
        { "an empty list", R"({"问候语": []})", QStringLiteral("导入文件中没有可用的话术") },
        { "nothing but non-phrases", R"({"新组": [1, null, true, [1, 2]]})",
            QStringLiteral("导入文件中没有可用的话术") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clear_dialog_answers();
        import_file(home.write("in.json", c.bytes));
        EXPECT_EQ(warning(), c.warning);
        EXPECT_EQ(stored(), before);
        // The file and the memory are checked separately: a change made only in memory would reach
        // the disk with the next save.
        EXPECT_EQ(app->phrase_library().phrases(), before);
    }
    // These two fail in the parser, whose cause is part of the message, so they are compared by
    // prefix in a loop of their own.
    const std::string hostile = "{\"问候语\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
    for (const std::string& bytes : { std::string("{不是 JSON"), hostile }) {
        // The hostile text is over 200,000 bytes long; its first 20 are enough to tell the cases
        // apart.
        SCOPED_TRACE(bytes.substr(0, 20));
        clear_dialog_answers();
        import_file(home.write("in.json", bytes));
        EXPECT_TRUE(warning().startsWith(QStringLiteral("导入失败：文件无效（"))) << warning().toStdString();
        EXPECT_EQ(stored(), before);
        EXPECT_EQ(app->phrase_library().phrases(), before);
    }
}

TEST_F(PhraseTransferTest, CancelledChoosersAndUnwritableTargets)
{
    // An empty choice is a cancelled chooser. Neither action may then warn or show a toast.
    queue_file_choice(std::nullopt);
    app->phrase_view().export_phrases();
    queue_file_choice(std::nullopt);
    app->phrase_view().import_phrases();
    EXPECT_TRUE(answered_dialogs().empty());
    EXPECT_EQ(app->notices().current_toast(), nullptr);

    // No one, root included, can write past a file standing where the folder should be, or
    // open a folder standing where the temporary file goes. The warning names what the agent
    // chose, never the temporary file.
    home.write("blocker", "x");
    std::filesystem::create_directory(home.root() / "out.json.tmp");
    // `named` is the path the warning must end with. In the first case that is the file blocking
    // the way and not the chosen path; in the second it is the chosen file, though the temporary
    // one could not be opened.
    const struct {
        fs::path chosen;
        fs::path named;
    } cases[] = {
        { home.root() / "blocker" / "out.json", home.root() / "blocker" },
        { home.root() / "out.json", home.root() / "out.json" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen.string());
        clear_dialog_answers();
        queue_file_choice(QString::fromStdString(c.chosen.string()));
        queue_dialog_answer({});
        app->phrase_view().export_phrases();
        const QString shown = warning();
        // The cause first, then the operation on the file on a line of its own.
        const QStringList lines = shown.split(QLatin1Char('\n'));
        ASSERT_EQ(lines.size(), 2) << shown.toStdString();
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("导出失败："))) << shown.toStdString();
        // No slash in the first line means that the cause does not repeat the path.
        EXPECT_FALSE(lines[0].contains(QStringLiteral("/"))) << shown.toStdString();
        // The leading space makes the match cover the whole path, not just the tail of a longer
        // one.
        EXPECT_TRUE(lines[1].endsWith(QString::fromStdString(" " + c.named.string()))) << shown.toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral(".tmp"))) << shown.toStdString();
        EXPECT_EQ(app->notices().current_toast(), nullptr);
    }
}

}  // namespace
}  // namespace quillet::panel
