#include "panel/shell/desktop/autostart.h"

#include <filesystem>
#include <fstream>

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "common/config.h"
#include "panel/notices/dialog_answers.h"
#include "panel/notices/notices.h"
#include "panel/shell/settings.h"
#include "panel/support/desktop_entry_launch.h"
#include "support/temp_home.h"

namespace quillet::panel {
namespace {

namespace fs = std::filesystem;
using quillet::testing::slurp;
using quillet::testing::TempHome;

// Sets an environment variable for the life of the object, then puts back what was there.
class EnvValue {
public:
    EnvValue(const char* name, const QByteArray& value)
        : name_(name)
        , had_(qEnvironmentVariableIsSet(name))
        , previous_(qgetenv(name))
    {
        value.isNull() ? qunsetenv(name) : qputenv(name, value);
    }
    ~EnvValue() { had_ ? qputenv(name_, previous_) : qunsetenv(name_); }
    EnvValue(const EnvValue&) = delete;
    EnvValue& operator=(const EnvValue&) = delete;

private:
    const char* name_;
    bool had_;
    QByteArray previous_;
};

QByteArray bytes(const fs::path& path)
{
    return QByteArray::fromStdString(path.string());
}

class AutostartTest : public ::testing::Test {
protected:
    void TearDown() override { clear_dialog_answers(); }

    fs::path config_home() const { return home.root() / "xdg-config"; }
    fs::path entry() const { return config_home() / "autostart" / "quillet.desktop"; }

    TempHome home;
    EnvValue xdg { "XDG_CONFIG_HOME", bytes(home.root() / "xdg-config") };
    QWidget root;
    Notices notices { &root };
};

TEST_F(AutostartTest, TheEntryLivesInTheUsersConfigFolder)
{
    struct Case {
        const char* name;
        QByteArray xdg;
        fs::path expected;
    };
    const fs::path h = home.root() / "h";
    const EnvValue home_env("HOME", bytes(h));
    const Case cases[] = {
        { "XDG_CONFIG_HOME set", bytes(config_home()), config_home() / "autostart" / "quillet.desktop" },
        { "unset: ~/.config", QByteArray(), h / ".config" / "autostart" / "quillet.desktop" },
        { "empty: ~/.config", QByteArray(""), h / ".config" / "autostart" / "quillet.desktop" },
        // A relative path is no valid XDG folder and is ignored.
        { "relative: ~/.config", QByteArray("cfg"), h / ".config" / "autostart" / "quillet.desktop" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EnvValue env("XDG_CONFIG_HOME", c.xdg);
        EXPECT_EQ(autostart_file(), c.expected);
    }
}

// The entry is read by a real desktop's parser: desktop-file-validate accepts it, and GLib's
// launcher (GNOME's autostart goes through it) starts exactly the program named, however odd its
// path.
TEST_F(AutostartTest, TheEntryStartsTheProgramWhateverItsPathHolds)
{
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    ASSERT_FALSE(validator.isEmpty()) << "desktop-file-validate (desktop-file-utils) is missing";
    const fs::path marker = home.root() / "started";
    const EnvValue marker_env("QUILLET_TEST_MARKER", bytes(marker));
    struct Case {
        const char* folder;
        // GLib looks the program up before it undoes the doubled "%", so it refuses such a path
        // whatever the entry says; the entry keeps to the desktop-entry rules there.
        bool glib_starts;
    };
    const Case cases[] = { { "plain", true }, { "my apps", true }, { "it's \"quoted\"", true },
        { "$HOME `id` ;|&", true }, { "back\\slash", true }, { "tab\there", true }, { "100% %f", false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const fs::path program = home.root() / "progs" / c.folder / "quillet";
        fs::create_directories(program.parent_path());
        // The marker appears whole or not at all.
        std::ofstream(program)
            << "#!/bin/sh\nprintf '%s\\n%s\\n' \"$0\" \"$#\" > \"$QUILLET_TEST_MARKER.tmp\"\n"
               "mv \"$QUILLET_TEST_MARKER.tmp\" \"$QUILLET_TEST_MARKER\"\n";
        fs::permissions(program, fs::perms::owner_all);
        fs::remove(marker);

        write_autostart_entry(program);
        QProcess validate;
        validate.start(validator, { QString::fromStdString(entry().string()) });
        ASSERT_TRUE(validate.waitForFinished(30000));
        EXPECT_EQ(validate.exitCode(), 0);
        EXPECT_EQ(validate.readAllStandardOutput().toStdString(), "");  // no warning either
        if (!c.glib_starts)
            continue;

        ASSERT_EQ(quillet::testing::launch_desktop_entry(entry()), "");
        ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(marker); }, 20000));
        EXPECT_EQ(slurp(marker), program.string() + "\n0\n");
    }
    EXPECT_NE(
        slurp(entry()).find("Exec=\"" + (home.root() / "progs" / "100%% %%f" / "quillet").string() + "\"\n"),
        std::string::npos);
}

TEST_F(AutostartTest, TheSettingWritesAndRemovesTheEntry)
{
    Settings settings(Json::object());
    Autostart autostart(settings, notices, "/opt/quillet/bin/quillet");
    EXPECT_FALSE(autostart.enabled());

    autostart.set_enabled(true);
    EXPECT_TRUE(autostart.enabled());
    EXPECT_EQ(slurp(entry()), autostart_entry("/opt/quillet/bin/quillet"));
    EXPECT_NE(slurp(entry()).find("Exec=\"/opt/quillet/bin/quillet\"\n"), std::string::npos);
    EXPECT_EQ(config::load_config().value(AUTOSTART_KEY, Json()), Json(true));
    EXPECT_FALSE(fs::exists(entry().string() + ".tmp"));

    autostart.set_enabled(false);
    EXPECT_FALSE(autostart.enabled());
    EXPECT_FALSE(fs::exists(entry()));
    EXPECT_EQ(config::load_config().value(AUTOSTART_KEY, Json()), Json(false));
    // Turning off what is off already is no failure.
    autostart.set_enabled(false);
    EXPECT_TRUE(answered_dialogs().empty());
}

TEST_F(AutostartTest, WithoutASettingTheEntryOnDiskIsWhatCounts)
{
    Settings settings(Json::object());
    Autostart autostart(settings, notices, "/opt/quillet/bin/quillet");
    home.write("xdg-config/autostart/quillet.desktop", "[Desktop Entry]\nExec=quillet\n");
    EXPECT_TRUE(autostart.enabled());
    autostart.apply_setting();
    EXPECT_EQ(slurp(entry()), "[Desktop Entry]\nExec=quillet\n");
}

TEST_F(AutostartTest, AtStartTheEntryIsMadeToAgreeWithTheSetting)
{
    struct Case {
        const char* name;
        bool on;
        const char* on_disk;  // null: no entry
        bool expect_entry;
    };
    const fs::path program = "/usr/local/bin/quillet";
    const std::string current = autostart_entry(program);
    const Case cases[] = {
        { "on, missing: written", true, nullptr, true },
        { "on, moved program: rewritten", true, "[Desktop Entry]\nExec=\"/old/place/quillet\"\n", true },
        { "on, current: kept", true, current.c_str(), true },
        { "off, present: removed", false, current.c_str(), false },
        { "off, missing: nothing", false, nullptr, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(entry());
        if (c.on_disk != nullptr)
            home.write("xdg-config/autostart/quillet.desktop", c.on_disk);
        Settings settings(Json { { AUTOSTART_KEY, c.on } });
        Autostart(settings, notices, program).apply_setting();
        EXPECT_EQ(fs::exists(entry()), c.expect_entry);
        if (c.expect_entry) {
            EXPECT_EQ(slurp(entry()), current);
        }
    }
}

TEST_F(AutostartTest, AnEntryThatCannotBeWrittenIsToldAndNothingIsStored)
{
    // A file where the autostart folder should be.
    home.write("xdg-config/autostart", "not a folder");
    Settings settings(Json::object());
    Autostart autostart(settings, notices, "/opt/quillet/bin/quillet");
    queue_dialog_answer({});
    autostart.set_enabled(true);

    ASSERT_EQ(answered_dialogs().size(), 1U);
    EXPECT_TRUE(answered_dialogs().front().message.startsWith(QStringLiteral("开机启动设置失败：")));
    EXPECT_FALSE(autostart.enabled());
    EXPECT_FALSE(config::load_config().contains(AUTOSTART_KEY));
}

}  // namespace
}  // namespace quillet::panel
