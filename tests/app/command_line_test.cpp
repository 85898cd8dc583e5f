// quillet --help and --version: printed and ended with status 0 before the desktop, the window or
// any data file exists; the banner is not printed. A panel that started instead would not end.
#include <filesystem>

#include <QProcess>
#include <gtest/gtest.h>

#include "support/temp_home.h"

namespace quillet::app {
namespace {

namespace fs = std::filesystem;

struct PanelRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the panel in a home of its own, with the simulated desktop's journal and the program
// folder in it and Qt on the offscreen platform, so that a panel could start there.
PanelRun run_panel(const fs::path& root, const QStringList& args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY", "QUILLET_SCENE", "QUILLET_PLATFORM" })
        env.remove(QString::fromLatin1(name));
    const auto set = [&env, &root](const char* name, const char* relative) {
        env.insert(QString::fromLatin1(name), QString::fromStdString((root / relative).string()));
    };
    set("HOME", "home");
    set("XDG_RUNTIME_DIR", "runtime");
    set("XDG_DATA_HOME", "home/.local/share");
    set("XDG_CONFIG_HOME", "home/.config");
    set("XDG_CACHE_HOME", "home/.cache");
    set("QUILLET_PROGRAM_DIR", "program");
    set("QUILLET_SIM_JOURNAL", "journal.jsonl");
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    QProcess panel;
    panel.setProcessEnvironment(env);
    panel.setWorkingDirectory(QString::fromStdString(root.string()));
    panel.start(QStringLiteral(QUILLET_PANEL), args);
    PanelRun run;
    if (!panel.waitForFinished(30000)) {
        panel.kill();
        panel.waitForFinished();
        ADD_FAILURE() << "the panel did not end: it started";
        return run;
    }
    run.status = panel.exitStatus() == QProcess::NormalExit ? panel.exitCode() : -1;
    run.out = panel.readAllStandardOutput().toStdString();
    run.err = panel.readAllStandardError().toStdString();
    return run;
}

std::vector<std::string> files_under(const fs::path& root)
{
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        files.push_back(fs::relative(entry.path(), root).string());
    return files;
}

TEST(PanelCommandLine, HelpAndVersionAnswerWithoutStarting)
{
    const std::string version = std::string("quillet ") + QUILLET_PROJECT_VERSION + "\n";
    const struct {
        QStringList args;
        bool help;  // else the version
    } cases[] = {
        { { QStringLiteral("--help") }, true },
        { { QStringLiteral("-h") }, true },
        { { QStringLiteral("--version") }, false },
        { { QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--version") }, false },
        { { QStringLiteral("--version"), QStringLiteral("--help") }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        testing::TempHome home;
        const PanelRun run = run_panel(home.root(), c.args);
        EXPECT_EQ(run.status, 0);
        if (c.help) {
            EXPECT_TRUE(run.out.starts_with("用法: quillet [--help | --version]\n")) << run.out;
            EXPECT_NE(run.out.find("--version  显示版本并退出\n"), std::string::npos) << run.out;
        } else {
            EXPECT_EQ(run.out, version);
        }
        EXPECT_EQ(run.out.find("IM 快捷回复助手\n"), std::string::npos) << "no banner";
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(files_under(home.root()), std::vector<std::string>()) << "no folder, file or socket";
    }
}

}  // namespace
}  // namespace quillet::app
