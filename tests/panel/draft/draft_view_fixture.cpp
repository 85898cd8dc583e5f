#include "draft_view_fixture.h"

#include <filesystem>
#include <sstream>
#include <string>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "common/clock.h"

namespace quillet::testing {

void DraftViewTest::SetUp()
{
    const std::filesystem::path bin = home.root() / "bin";
    std::filesystem::create_directories(bin);
    std::filesystem::create_symlink(TOLK_STANDIN, bin / "tolk");
    set_env("PATH", QByteArray::fromStdString(bin.string()) + ":" + qgetenv("PATH"));
    // A local knowledge index must not land in the real cache folder.
    set_env("XDG_CACHE_HOME", QByteArray::fromStdString((home.root() / "cache").string()));
    set_env("TOLK_PAUSE_MS", "5");
}

void DraftViewTest::TearDown()
{
    // The base fixture is torn down first, while the clock and the environment still hold the
    // test's values.
    PanelAppFixture::TearDown();
    clock::set_now_function({});
    for (const auto& [name, value] : saved_env_) {
        if (value)
            qputenv(name.constData(), *value);
        else
            qunsetenv(name.constData());
    }
}

void DraftViewTest::set_env(const char* name, const QByteArray& value)
{
    // Only the first call for a name saves the old value. When SetUp sets TOLK_PAUSE_MS to 5 and a
    // test then sets 300, TearDown still restores what was there before both. nullopt marks a
    // variable that was not set, as opposed to one set to an empty text.
    if (!saved_env_.contains(name))
        saved_env_[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
    qputenv(name, value);
}

void DraftViewTest::log_standin_runs()
{
    set_env("TOLK_ARGV_LOG", QByteArray::fromStdString((home.root() / "tolk_runs.jsonl").string()));
}

std::vector<Json> DraftViewTest::standin_runs() const
{
    std::vector<Json> runs;
    std::istringstream lines(slurp(home.root() / "tolk_runs.jsonl"));
    for (std::string line; std::getline(lines, line);) {
        // Parsing without exceptions turns a half-written line into a discarded value, which
        // contains no "pid" and is skipped.
        const Json entry = Json::parse(line, nullptr, false);
        if (entry.contains("pid"))
            runs.push_back(entry);
    }
    return runs;
}

void DraftViewTest::start_with_three_messages()
{
    auto scene = wechat_work_scene();
    scene.message("张三", "10:31", "我的订单还没到").message("张三", "10:32", "能帮忙查一下吗");
    start(scene);
}

QString DraftViewTest::status() const
{
    return app->window()->findChild<QLabel*>(QStringLiteral("ai_status"))->text();
}

QPushButton* DraftViewTest::button(const QString& name) const
{
    return app->window()->findChild<QPushButton*>(name);
}

bool DraftViewTest::wait_status(const QString& text) const
{
    return QTest::qWaitFor([&] { return status() == text; }, WAIT_MS);
}

QString DraftViewTest::toast_text() const
{
    QWidget* toast = app->notices().current_toast();
    const auto* label = qobject_cast<QLabel*>(toast);
    if (toast && !label)
        label = toast->findChild<QLabel*>();  // a toast with an action is a frame
    return label ? label->text().trimmed() : QString();
}

std::vector<std::string> DraftViewTest::delivered() const
{
    constexpr std::int64_t WECHAT_WORK_PID = 4101;  // wechat_work_scene's
    std::vector<std::string> texts;
    for (const auto& message : desktop->chat_messages(WECHAT_WORK_PID))
        if (message.own)
            texts.push_back(message.text);
    return texts;
}

}  // namespace quillet::testing
