// The AI and knowledge settings on a whole panel: the dialog's mode rules, what a save stores
// and warns about, the knowledge row, and rebuilds over real vaults into a real index.
#include "panel/settings/ai_settings.h"

#include <filesystem>
#include <fstream>
#include <functional>

#include <QButtonGroup>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "common/config.h"
#include "common/paths.h"
#include "kb/index/sqlite_db.h"
#include "kb/search/kb_search.h"
#include "panel/notices/dialog_answers.h"
#include "panel/notices/file_chooser.h"
#include "panel/settings/ai_settings_dialog.h"
#include "panel/settings/kb_row.h"
#include "panel/settings/kb_settings.h"
#include "panel/support/panel_app_fixture.h"
#include "panel/support/panel_fixture.h"

namespace quillet::panel {
namespace {

namespace fs = std::filesystem;
using quillet::testing::PanelAppFixture;

// An upper limit, not a delay: qWaitFor keeps the event loop turning and returns as soon as its
// condition holds, so a passing wait costs no more than the work it waits for.
constexpr int WAIT_MS = 20000;
const QString FOLDER_CHOOSER = QStringLiteral("选择 Obsidian Vault 文件夹");

// Every test that uses this fixture writes its vaults and configuration under the fixture's home
// folder and starts the panel itself, because what is stored before the start decides what the
// panel shows. The helpers find widgets by object name or type on each call, so they reflect the
// panel as it is at that moment.
class AiSettingsTest : public PanelAppFixture {
protected:
    void SetUp() override
    {
        // The index lives under the cache folder, so each test gets its own and starts with none.
        // The old value must be read before it is overwritten, or TearDown would have nothing to
        // put back.
        saved_cache_ = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", QByteArray::fromStdString((home.root() / "cache").string()));
    }
    void TearDown() override
    {
        // The base teardown comes first, while the variable still names the test's cache folder,
        // so whatever it does last cannot reach the real one. The file choices are queued outside
        // the fixture object, and one left over would answer a chooser in the next test.
        PanelAppFixture::TearDown();
        clear_file_choices();
        qputenv("XDG_CACHE_HOME", saved_cache_);
    }

    // Starts the panel over a stored configuration holding `keys`.
    void start_with(const Json& keys)
    {
        // Stored before the start, since the panel takes its settings from the file when it comes
        // up.
        config::save_config(keys);
        start(wechat_work_scene());
    }

    // A vault of `notes` Markdown notes, one of them in a sub-folder.
    std::string make_vault(const std::string& name, int notes) const
    {
        // Note 0 goes into a sub-folder and the rest beside it: with 2 notes the files are
        // name/售后/note0.md and name/note1.md. An expected count of 2 therefore also proves that
        // the indexer walks into sub-folders.
        for (int i = 0; i < notes; ++i) {
            const std::string folder = i == 0 ? name + "/售后/" : name + "/";
            home.write(folder + "note" + std::to_string(i) + ".md",
                "---\ntitle: 退款说明 " + std::to_string(i) + "\ntags: [退款]\n---\n七天内可以申请退款。\n");
        }
        return (home.root() / name).string();
    }

    AiSettingsDialog* open_dialog() const
    {
        // The call returns with the dialog on screen instead of blocking until it closes, which
        // lets a test go on to click in it. The result is null if no dialog became visible.
        app->ai_settings().show_ai_settings();
        return dialog();
    }
    AiSettingsDialog* dialog() const
    {
        // A dialog that is hidden but still a child of the window does not count as open, so null
        // means that none is on screen.
        for (auto* open : app->window()->findChildren<AiSettingsDialog*>())
            if (open->isVisible())
                return open;
        return nullptr;
    }
    static QPushButton* button(QWidget* dialog, const char* name)
    {
        return dialog->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    static void click(QWidget* dialog, const char* name)
    {
        // The events are delivered within the call, so direct effects of a click can be checked on
        // the next line; only work that goes on afterwards needs qWaitFor. A name that matches no
        // button gives a null widget, which mouseClick cannot take.
        QTest::mouseClick(button(dialog, name), Qt::LeftButton);
    }
    static QString status(QWidget* dialog)
    {
        return dialog->findChild<QLabel*>(QStringLiteral("kb_status"))->text();
    }

    QString kb_row_text() const
    {
        QWidget* row = visible(QStringLiteral("kb_row"));
        // A hidden row gives an empty string, which the mode cases use as their expected text for
        // "no row".
        return row ? row->findChild<QLabel*>(QStringLiteral("kb_label"))->text() : QString();
    }
    QString row_label_colour() const
    {
        const auto* label = visible(QStringLiteral("kb_row"))->findChild<QLabel*>(QStringLiteral("kb_label"));
        // Reads the colour from the palette role the label draws its text with; name() gives it as
        // lower-case #rrggbb, the form the expected values are written in.
        return label->palette().color(label->foregroundRole()).name();
    }
    QWidget* progress_window() const
    {
        auto* window = app->window()->findChild<QWidget*>(QStringLiteral("kb_progress"));
        return window && window->isVisible() ? window : nullptr;
    }
    // The panel gives up this flag while the settings dialog or the progress window is open and
    // takes it back afterwards; the tests check both sides.
    bool panel_on_top() const { return app->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

    // The messages of the warnings that queued answers stood in for.
    static QStringList warnings()
    {
        QStringList messages;
        // The record grows until clear_dialog_answers empties it, so a test that checks several
        // warnings one by one must clear it between them.
        for (const AnsweredDialog& answered : answered_dialogs())
            messages.append(answered.message);
        return messages;
    }

    QByteArray saved_cache_;
};

// Needs no panel, so it is a plain TEST. HOME is set to a fixed folder to make the results
// predictable. The cases show that trimming covers the ideographic and the no-break space, that a
// tilde is expanded only when it stands alone or before a slash, and that a trailing slash is
// kept.
TEST(VaultField, IsTrimmedWithALeadingTildeForTheHomeFolder)
{
    const QByteArray saved_home = qgetenv("HOME");
    qputenv("HOME", "/home/agent");
    const struct {
        const char* field;
        std::string path;
    } cases[] = {
        { " ~/售后库 \u3000", "/home/agent/售后库" },
        { "~", "/home/agent" },
        { "~other/notes", "~other/notes" },
        { "/srv/notes/", "/srv/notes/" },
        { " \u00a0", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(normalised_vault_path(QString::fromUtf8(c.field)), c.path);
    }
    // The environment belongs to the whole process, so later tests would otherwise see the made-up
    // home folder.
    qputenv("HOME", saved_home);
}

TEST_F(AiSettingsTest, EachModeShowsItsRowAndSavesItsKeys)
{
    const std::string vault = make_vault("vault", 1);
    struct Case {
        const char* button;
        const char* mode;
        const char* scope;
        bool vault_row;
        bool scope_row;
        const char* stored_scope;
        QString row_text;  // empty: the row is hidden
    };
    const Case cases[] = {
        { "kb_mode_none", "none", "", false, false, "", QString() },
        { "kb_mode_cloud", "cloud", "", false, true, "", QStringLiteral("✓ 云端知识库已启用") },
        { "kb_mode_cloud", "cloud", " \u3000订单服务 ", false, true, "订单服务",
            QStringLiteral("✓ 云端知识库已启用 · 订单服务") },
    };
    start_with({ { "kb_mode", "local" }, { "kb_enabled", true }, { "kb_vault_path", vault } });
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " scope '" + c.scope + "'");
        AiSettingsDialog* settings = open_dialog();
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(settings->windowTitle(), QStringLiteral("AI 知识库设置"));
        EXPECT_EQ(settings->size(), AI_SETTINGS_SIZE);
        EXPECT_FALSE(panel_on_top());
        click(settings, c.button);
        // isVisible also needs every ancestor to be shown, so these two checks only mean something
        // while the dialog is open.
        EXPECT_EQ(settings->findChild<QWidget*>(QStringLiteral("kb_vault_row"))->isVisible(), c.vault_row);
        EXPECT_EQ(settings->findChild<QWidget*>(QStringLiteral("kb_scope_row"))->isVisible(), c.scope_row);
        settings->findChild<QLineEdit*>(QStringLiteral("kb_scope_field"))
            ->setText(QString::fromUtf8(c.scope));
        click(settings, "kb_save");
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog() == nullptr; }, WAIT_MS));
        EXPECT_TRUE(panel_on_top());
        // Read afresh from the file, to be compared with the settings the running panel holds in
        // memory: a save has to change both.
        const Json stored = config::load_config();
        EXPECT_EQ(stored["kb_mode"], c.mode);
        // False for the cloud as well: this older switch stands for the local mode alone.
        EXPECT_EQ(stored["kb_enabled"], false);
        EXPECT_EQ(stored["kb_vault_path"], vault);  // kept whatever the mode
        EXPECT_EQ(stored["kb_scope"], c.stored_scope);
        EXPECT_EQ(app->settings().values()["kb_mode"], stored["kb_mode"]);
        EXPECT_EQ(kb_row_text(), c.row_text);
    }
    EXPECT_EQ(progress_window(), nullptr);
}

// The stored mode says "none" but the older switch is on, and the switch wins: both the row and
// the dialog treat this as the local mode. The row shows the last part of the vault's path, here
// 售后库.
TEST_F(AiSettingsTest, TheLegacySwitchOpensOnTheLocalModeAndTheRowNamesTheVault)
{
    const std::string vault = make_vault("售后库", 2);
    start_with({ { "kb_mode", "none" }, { "kb_enabled", true }, { "kb_vault_path", vault } });
    // No index yet: no count.
    EXPECT_EQ(kb_row_text(), QStringLiteral("✓ 知识库已启用 · 售后库"));
    AiSettingsDialog* settings = open_dialog();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(button(settings, "kb_mode_local")->isChecked());
    EXPECT_EQ(settings->selected_mode(), "local");
    EXPECT_TRUE(settings->findChild<QWidget*>(QStringLiteral("kb_vault_row"))->isVisible());
    EXPECT_FALSE(settings->findChild<QWidget*>(QStringLiteral("kb_scope_row"))->isVisible());
    EXPECT_EQ(settings->vault_text(), QString::fromStdString(vault));
    click(settings, "kb_cancel");
    EXPECT_EQ(dialog(), nullptr);
}

// Overwrites the root page of one table with bytes no page holds.
void damage_table(const std::string& db_path, const std::string& table)
{
    // Declared outside the block because they are needed after the database is closed. The block
    // ends the connection before the file is overwritten underneath it.
    std::int64_t page_size = 0;
    std::int64_t root = 0;
    {
        kb::Database db(db_path, false);
        kb::Statement size = db.prepare("PRAGMA page_size");
        size.step();
        page_size = size.integer(0);
        kb::Statement page = db.prepare("SELECT rootpage FROM sqlite_master WHERE name = ?");
        ASSERT_TRUE(page.bind(1, table).step()) << table;
        root = page.integer(0);
    }
    std::fstream file(db_path, std::ios::in | std::ios::out | std::ios::binary);
    // SQLite numbers its pages from 1, so page n starts at (n - 1) * page_size: with pages of 4096
    // bytes, page 5 starts at byte 16384. Opening for both reading and writing keeps the rest of
    // the file, where writing alone would truncate it.
    file.seekp((root - 1) * page_size);
    // The first byte of a b-tree page gives its type, and 0xa5 is none of the valid ones, so
    // SQLite reports corruption as soon as it reads this page. The other pages, and with them the
    // other tables, stay readable.
    file << std::string(static_cast<std::size_t>(page_size), '\xa5');
}

TEST_F(AiSettingsTest, TheRowShowsADamagedIndexInsteadOfItsCount)
{
    const std::string vault = make_vault("vault", 2);
    start_with({ { "kb_mode", "local" }, { "kb_vault_path", vault } });
    const std::string db = kb::get_db_path();
    const QString damaged = QStringLiteral("✕ 知识库索引已损坏 · vault · 点击重建");
    struct Case {
        const char* name;
        std::function<void()> damage;
        QString row;
    };
    // A missing index is not a damaged one: the row stays green and just drops the count. The
    // damaged cases turn it red and ask for a rebuild.
    const Case cases[] = {
        { "intact", [] {}, QStringLiteral("✓ 知识库已启用 · vault  (2 条)") },
        { "missing", [&] { fs::remove(db); }, QStringLiteral("✓ 知识库已启用 · vault") },
        { "not a database", [&] { std::ofstream(db) << std::string(8192, 'x'); }, damaged },
        // The count reads kb_meta only; the searches read this table.
        { "a damaged page of the full-text table", [&] { damage_table(db, "kb_fts_content"); }, damaged },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each pass starts from a good index of 2 notes. From the fourth case on this also
        // rebuilds over the file of 'x' bytes that the third one left.
        kb::rebuild_index(vault);
        c.damage();
        // The index was changed behind the panel's back, so the row has to be told to read it
        // again. It does so within the call, which is why the text is checked without a wait.
        update_kb_row(app->window(), app->settings());
        EXPECT_EQ(kb_row_text(), c.row);
        EXPECT_EQ(
            row_label_colour(), c.row == damaged ? QStringLiteral("#cf1322") : QStringLiteral("#389e0d"));
    }
    // A rebuild from the settings sets the damaged index aside and the count comes back.
    AiSettingsDialog* settings = open_dialog();
    ASSERT_NE(settings, nullptr);
    // The last case left its table damaged, so this rebuild begins with an index that cannot be
    // searched.
    click(settings, "kb_rebuild");
    // The save button is disabled for as long as a rebuild runs, so its return marks the end,
    // whether the rebuild worked or failed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return button(settings, "kb_save")->isEnabled(); }, WAIT_MS));
    EXPECT_EQ(kb_row_text(), QStringLiteral("✓ 知识库已启用 · vault  (2 条)"));
}

// The index exists before the start here, so the row appears first without a count and gains it
// later. The second half starts again and changes the vault in memory at once, so that the start's
// own read is for a vault no longer chosen.
TEST_F(AiSettingsTest, AtStartTheIndexIsReadInTheBackgroundAndANewerSettingWinsOverIt)
{
    const std::string vault = make_vault("vault", 2);
    kb::rebuild_index(vault);
    start_with({ { "kb_mode", "local" }, { "kb_vault_path", vault } });
    // The start does not wait for the database: the name now, the count once it is read.
    EXPECT_EQ(kb_row_text(), QStringLiteral("✓ 知识库已启用 · vault"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return kb_row_text().endsWith(QStringLiteral("  (2 条)")); }, WAIT_MS));

    // The agent picks another vault before a start's read comes back: the row stays on it.
    app.reset();
    start_with({ { "kb_mode", "local" }, { "kb_vault_path", vault } });
    app->settings().set_kb_vault_path("/srv/other");
    update_kb_row(app->window(), app->settings());
    settle_status();
    // The index exists but holds no note of /srv/other, hence a count of 0 rather than none. A
    // late result for the first vault would have put its name and "(2 条)" here.
    EXPECT_EQ(kb_row_text(), QStringLiteral("✓ 知识库已启用 · other  (0 条)"));
}

TEST_F(AiSettingsTest, TheRowShowsTheWholePathWhenItEndsInASlashAndAnUnknownModeIsOff)
{
    // Nothing follows the last slash, so there is no folder name to show and the row falls back to
    // the whole path.
    start_with({ { "kb_mode", "local" }, { "kb_vault_path", "/srv/notes/" } });
    EXPECT_EQ(kb_row_text(), QStringLiteral("✓ 知识库已启用 · /srv/notes/"));
    app->settings().set_kb_mode("vector");
    update_kb_row(app->window(), app->settings());
    EXPECT_EQ(visible(QStringLiteral("kb_row")), nullptr);
    AiSettingsDialog* settings = open_dialog();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(button(settings, "kb_mode_none")->isChecked());
    settings->close();  // the close control cancels
    EXPECT_EQ(dialog(), nullptr);
    // set_kb_mode changed the settings in memory only, and closing the dialog saved nothing, so
    // the file still has the mode from the start.
    EXPECT_EQ(config::load_config()["kb_mode"], "local");
}

// One dialog stays open through all the cases. The cancelled chooser, nullopt, comes first, while
// the path field is still empty; the others choose a plain file and a folder that does not exist.
TEST_F(AiSettingsTest, SavingABadLocalChoiceWarnsAndKeepsTheDialogOpen)
{
    const fs::path file = home.write("notes.md", "not a folder");
    struct Case {
        std::optional<QString> chosen;
        QString warning;
    };
    const Case cases[] = {
        { std::nullopt, QStringLiteral("请先选择 Obsidian Vault 路径") },
        { QString::fromStdString(file.string()),
            QStringLiteral("路径不存在或不是目录：\n") + QString::fromStdString(file.string()) },
        { QString::fromStdString((home.root() / "gone").string()),
            QStringLiteral("路径不存在或不是目录：\n")
                + QString::fromStdString((home.root() / "gone").string()) },
    };
    start_with(Json::object());
    AiSettingsDialog* settings = open_dialog();
    ASSERT_NE(settings, nullptr);
    click(settings, "kb_mode_local");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning.toStdString());
        // Empties the record so that the check below sees this pass's warning alone.
        clear_dialog_answers();
        queue_file_choice(c.chosen);
        click(settings, "kb_browse");
        EXPECT_EQ(answered_file_choosers().back(), FOLDER_CHOOSER);
        // Queued before the click, because the warning comes up during it and takes its answer
        // from the queue instead of waiting for a person.
        queue_dialog_answer({});
        click(settings, "kb_save");
        EXPECT_EQ(warnings(), QStringList { c.warning });
        EXPECT_EQ(dialog(), settings);
        EXPECT_EQ(config::load_config()["kb_mode"], "none");
    }
    EXPECT_EQ(progress_window(), nullptr);
}

TEST_F(AiSettingsTest, AFailedSaveWarnsAndKeepsTheNewSettingsInMemory)
{
    // The start stores its configuration through the same write, so the folder that blocks it can
    // only be made afterwards.
    start_with(Json::object());
    // A folder where the temporary file of the atomic write must go.
    fs::create_directories(paths::config_file().string() + ".tmp");
    AiSettingsDialog* settings = open_dialog();
    ASSERT_NE(settings, nullptr);
    click(settings, "kb_mode_cloud");
    queue_dialog_answer({});
    click(settings, "kb_save");
    ASSERT_EQ(warnings().size(), 1);
    EXPECT_TRUE(warnings().front().startsWith(QStringLiteral("保存失败：")))
        << warnings().front().toStdString();
    EXPECT_EQ(dialog(), settings);
    // A failed save is not rolled back: memory has the new mode while the file keeps the old one.
    EXPECT_EQ(app->settings().values()["kb_mode"], "cloud");
    EXPECT_EQ(config::load_config()["kb_mode"], "none");

    // The manual rebuild goes on without the file, and the panel keeps the choice meanwhile
    // instead of reading back the old one.
    const std::string vault = make_vault("vault", 2);
    queue_file_choice(QString::fromStdString(vault));
    click(settings, "kb_mode_local");
    click(settings, "kb_browse");
    click(settings, "kb_rebuild");
    ASSERT_TRUE(QTest::qWaitFor([&] { return button(settings, "kb_save")->isEnabled(); }, WAIT_MS));
    EXPECT_EQ(status(settings), QStringLiteral("✓ 完成，已索引 2 个文件"));
    EXPECT_EQ(app->settings().values()["kb_vault_path"], vault);
    EXPECT_EQ(kb_row_text(), QStringLiteral("✓ 知识库已启用 · vault  (2 条)"));
    // Still the one warning from the save: the rebuild does not warn again about the file it
    // cannot write.
    EXPECT_EQ(warnings().size(), 1);
}

// Follows a first local save from start to end: the choice is stored, the dialog gives way to the
// progress window, and the row gains its count when that window closes.
TEST_F(AiSettingsTest, SavingANewVaultRebuildsBehindTheProgressWindow)
{
    const std::string vault = make_vault("vault", 3);
    start_with(Json::object());
    EXPECT_FALSE(vault_is_indexed(vault));
    AiSettingsDialog* settings = open_dialog();
    ASSERT_NE(settings, nullptr);
    click(settings, "kb_mode_local");
    queue_file_choice(QString::fromStdString(vault));
    click(settings, "kb_browse");
    EXPECT_EQ(settings->vault_text(), QString::fromStdString(vault));
    click(settings, "kb_save");

    // The window is already there when the click returns. The pointer is used only before the wait
    // below, after which the window is gone.
    QWidget* progress = progress_window();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->windowTitle(), QStringLiteral("建立索引"));
    EXPECT_EQ(progress->size(), QSize(320, 80));
    EXPECT_EQ(progress->findChild<QLabel*>(QStringLiteral("kb_progress_text"))->text(),
        QStringLiteral("正在建立知识库索引…"));
    EXPECT_FALSE(panel_on_top());
    ASSERT_TRUE(QTest::qWaitFor([&] { return progress_window() == nullptr; }, WAIT_MS));
    EXPECT_TRUE(panel_on_top());
    EXPECT_EQ(kb_row_text(), QStringLiteral("✓ 知识库已启用 · vault  (3 条)"));
    EXPECT_TRUE(vault_is_indexed(vault));
    // Extra slashes at the end still name the same vault, while another vault with notes on disk
    // does not count as indexed.
    EXPECT_TRUE(vault_is_indexed(vault + "//"));
    EXPECT_FALSE(vault_is_indexed(make_vault("other", 1)));
    const Json stored = config::load_config();
    EXPECT_EQ(stored["kb_mode"], "local");
    EXPECT_EQ(stored["kb_enabled"], true);
    EXPECT_EQ(stored["kb_vault_path"], vault);
}

// The same save is made twice. The first pass finds no index and builds one; the second finds the
// vault indexed and must not show the progress window.
TEST_F(AiSettingsTest, AnUnchangedVaultIsRebuiltOnlyWhenTheIndexHasNoneOfIt)
{
    const std::string vault = make_vault("vault", 2);
    start_with({ { "kb_mode", "local" }, { "kb_vault_path", vault } });
    for (const bool indexed : { false, true }) {
        SCOPED_TRACE(indexed ? "indexed" : "not indexed");
        ASSERT_EQ(vault_is_indexed(vault), indexed);
        AiSettingsDialog* settings = open_dialog();
        ASSERT_NE(settings, nullptr);
        click(settings, "kb_save");
        EXPECT_EQ(dialog(), nullptr);
        EXPECT_EQ(progress_window() != nullptr, !indexed);
        // Lets the first pass finish its index, which the assertion at the top of the second
        // relies on. In the second pass the condition already holds and the wait returns at once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return progress_window() == nullptr; }, WAIT_MS));
    }
}

TEST_F(AiSettingsTest, AFailedRebuildShowsItsMessageInTheProgressWindowThenCloses)
{
    const std::string vault = make_vault("vault", 2);
    start_with(Json::object());
    // The index's folder cannot be made under a file.
    const fs::path cache = home.write("blocked", "a file");
    // Changed after the start, so only the work from here on meets the blocked folder. TearDown
    // restores the value saved in SetUp, not this one.
    qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(cache.string()));
    AiSettingsDialog* settings = open_dialog();
    ASSERT_NE(settings, nullptr);
    click(settings, "kb_mode_local");
    queue_file_choice(QString::fromStdString(vault));
    click(settings, "kb_browse");
    click(settings, "kb_save");
    ASSERT_NE(progress_window(), nullptr);
    // Kept because the same label changes from the running text to the failure, and the window
    // stays open with it for a while before closing by itself.
    QLabel* text = progress_window()->findChild<QLabel*>(QStringLiteral("kb_progress_text"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return text->text().startsWith(QStringLiteral("✕ 重建失败：")); }, WAIT_MS));
    // The error is cut to 50 characters after a prefix of 7, so the label never holds more than
    // 57.
    EXPECT_LE(text->text().size(), QStringLiteral("✕ 重建失败：").size() + 50);
    // The failure wraps inside the window, which grows to hold it; the whole error is its tooltip.
    progress_window()->layout()->activate();
    EXPECT_TRUE(quillet::testing::shows_whole_text(text)) << text->text().toStdString();
    // mapTo gives the label's corner in the window's coordinates, so the rectangle shows whether
    // any of the text would fall outside the window.
    EXPECT_TRUE(
        progress_window()->rect().contains(QRect(text->mapTo(progress_window(), QPoint()), text->size())));
    EXPECT_TRUE(text->toolTip().startsWith(text->text().mid(QStringLiteral("✕ 重建失败：").size())));
    EXPECT_FALSE(panel_on_top());
    ASSERT_TRUE(QTest::qWaitFor([&] { return progress_window() == nullptr; }, WAIT_MS));
    EXPECT_TRUE(panel_on_top());
    // The choice was stored before the rebuild.
    EXPECT_EQ(config::load_config()["kb_vault_path"], vault);
    // No index could be made, so the row names the vault without a count.
    EXPECT_EQ(kb_row_text(), QStringLiteral("✓ 知识库已启用 · vault"));
}

// The rebuild works on the stored vault path even though the cloud mode is selected and its vault
// row is hidden. It runs in the background, so the held-back buttons and the running text can be
// checked straight after the click.
TEST_F(AiSettingsTest, TheManualRebuildCountsTheVaultAndKeepsTheDialogOpen)
{
    const std::string vault = make_vault("vault", 12);
    start_with({ { "kb_mode", "cloud" }, { "kb_vault_path", vault }, { "kb_scope", "订单" } });
    AiSettingsDialog* settings = open_dialog();
    ASSERT_NE(settings, nullptr);
    click(settings, "kb_rebuild");
    EXPECT_EQ(button(settings, "kb_rebuild")->text(), QStringLiteral("重建中…"));
    for (const char* name : { "kb_rebuild", "kb_cancel", "kb_save" })
        EXPECT_FALSE(button(settings, name)->isEnabled()) << name;
    EXPECT_EQ(status(settings), QStringLiteral("正在建立知识库索引…"));
    // Return must not save while the buttons are held back.
    QTest::keyClick(settings, Qt::Key_Return);
    EXPECT_EQ(dialog(), settings);

    ASSERT_TRUE(QTest::qWaitFor([&] { return button(settings, "kb_save")->isEnabled(); }, WAIT_MS));
    EXPECT_EQ(status(settings), QStringLiteral("✓ 完成，已索引 12 个文件"));
    EXPECT_EQ(button(settings, "kb_rebuild")->text(), QStringLiteral("重建索引"));
    EXPECT_EQ(dialog(), settings);
    EXPECT_TRUE(vault_is_indexed(vault));
    // Stored in the selected mode, which stays the cloud.
    EXPECT_EQ(config::load_config()["kb_mode"], "cloud");
    EXPECT_EQ(kb_row_text(), QStringLiteral("✓ 云端知识库已启用 · 订单"));

    // A manual rebuild stores the selected mode too, so the row changes from the cloud text to the
    // vault and its count without a save.
    click(settings, "kb_mode_local");
    click(settings, "kb_rebuild");
    ASSERT_TRUE(QTest::qWaitFor([&] { return button(settings, "kb_save")->isEnabled(); }, WAIT_MS));
    EXPECT_EQ(kb_row_text(), QStringLiteral("✓ 知识库已启用 · vault  (12 条)"));
}

TEST_F(AiSettingsTest, TheManualRebuildWithoutAVaultOnlyWarns)
{
    start_with(Json::object());
    AiSettingsDialog* settings = open_dialog();
    ASSERT_NE(settings, nullptr);
    queue_dialog_answer({});
    click(settings, "kb_rebuild");
    EXPECT_EQ(warnings(), QStringList { QStringLiteral("请先选择 Obsidian Vault 路径") });
    EXPECT_TRUE(button(settings, "kb_rebuild")->isEnabled());
    // An empty status shows that the rebuild never began; it stops at the warning.
    EXPECT_EQ(status(settings), QString());
}

TEST_F(AiSettingsTest, ADeletedVaultGivesAClearMessageAndKeepsTheIndexAndSettings)
{
    const std::string vault = make_vault("vault", 4);
    start_with({ { "kb_mode", "local" }, { "kb_vault_path", vault } });
    // Built while the vault still exists, so there is an index of 4 notes that the failing rebuild
    // could lose.
    kb::rebuild_index(vault);
    const fs::path phrases = paths::data_file();
    const std::string phrases_before = testing::slurp(phrases);
    fs::remove_all(vault);
    AiSettingsDialog* settings = open_dialog();
    ASSERT_NE(settings, nullptr);
    click(settings, "kb_rebuild");
    ASSERT_TRUE(QTest::qWaitFor([&] { return button(settings, "kb_save")->isEnabled(); }, WAIT_MS));
    const QString message = QStringLiteral("vault_path 不存在或不是目录: ") + QString::fromStdString(vault);
    // The dialog cuts the error to 40 characters, fewer than the 50 of the progress window,
    // because the status is a line inside the dialog.
    EXPECT_EQ(status(settings), QStringLiteral("✕ 重建失败：") + message.left(40));
    // A vault that cannot be read must not empty the index: the 4 notes from before are still
    // counted.
    EXPECT_EQ(kb::count_indexed_notes(vault), 4);
    EXPECT_EQ(config::load_config()["kb_vault_path"], vault);
    EXPECT_EQ(testing::slurp(phrases), phrases_before);
}

TEST_F(AiSettingsTest, AVaultDeletedDuringTheRebuildEndsInAnOutcomeNotACrash)
{
    // With 300 notes the rebuild is likely to be still at work when the folder goes. The exact
    // moment is not controlled, so the test accepts either a finished count or a failure, as long
    // as the buttons come back.
    const std::string vault = make_vault("vault", 300);
    start_with({ { "kb_mode", "local" }, { "kb_vault_path", vault } });
    AiSettingsDialog* settings = open_dialog();
    ASSERT_NE(settings, nullptr);
    click(settings, "kb_rebuild");
    fs::remove_all(vault);
    ASSERT_TRUE(QTest::qWaitFor([&] { return button(settings, "kb_save")->isEnabled(); }, WAIT_MS));
    const QString outcome = status(settings);
    EXPECT_TRUE(outcome.startsWith(QStringLiteral("✓ 完成，已索引 "))
        || outcome.startsWith(QStringLiteral("✕ 重建失败：")))
        << outcome.toStdString();
    EXPECT_EQ(config::load_config()["kb_vault_path"], vault);
    // The panel goes on: the dialog still saves.
    click(settings, "kb_mode_none");
    click(settings, "kb_save");
    EXPECT_EQ(dialog(), nullptr);
}

TEST_F(AiSettingsTest, TheOverflowEntryAndTheShortcutOpenTheDialogOnce)
{
    start_with(Json::object());
    app->show_overflow_menu();
    QLabel* entry = nullptr;
    // Menu entries share one object name, so the right one is found by its text. The click then
    // goes to the label's parent, the entry itself.
    for (QLabel* label : app->window()->findChildren<QLabel*>(QStringLiteral("menu_label")))
        if (label->text() == QStringLiteral("AI / 知识库设置…"))
            entry = label;
    ASSERT_NE(entry, nullptr);
    QTest::mouseClick(entry->parentWidget(), Qt::LeftButton);
    AiSettingsDialog* settings = dialog();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->isModal());
    // A second opening raises the same dialog.
    app->ai_settings().show_ai_settings();
    // This counts hidden dialogs as well, unlike dialog(), so a second one could not go unnoticed.
    EXPECT_EQ(app->window()->findChildren<AiSettingsDialog*>().size(), 1);
    settings->close();
    // Ctrl+, opens it from the panel.
    app->window()->activateWindow();
    // The shortcut is tied to the panel's window, which has to be active before the key is sent.
    ASSERT_TRUE(QTest::qWaitForWindowActive(app->window()));
    QTest::keyClick(app->window(), Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_NE(dialog(), nullptr);
}

TEST_F(AiSettingsTest, AManualRebuildOutlivesItsDialogAndUpdatesTheRow)
{
    const std::string vault = make_vault("vault", 5);
    start_with({ { "kb_mode", "local" }, { "kb_vault_path", vault } });
    // The row opens the dialog.
    QTest::mouseClick(visible(QStringLiteral("kb_row")), Qt::LeftButton);
    AiSettingsDialog* settings = dialog();
    ASSERT_NE(settings, nullptr);
    click(settings, "kb_rebuild");
    // Escape still closes the dialog while its cancel button is disabled. The rebuild does not
    // belong to the dialog and carries on.
    QTest::keyClick(settings, Qt::Key_Escape);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(panel_on_top());
    // Nothing was saved by hand and no dialog is left, so the count can only come from the
    // finished rebuild updating the row itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return kb_row_text().endsWith(QStringLiteral("  (5 条)")); }, WAIT_MS));
}

}  // namespace
}  // namespace quillet::panel
