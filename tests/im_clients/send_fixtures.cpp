#include "send_fixtures.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "accessibility/ax_helpers.h"
#include "im_clients/base.h"
#include "im_clients/send/send_errors.h"
#include "input/input_primitives.h"

namespace quillet::im {

namespace {

// Keeping the tests' own files one level down stops leftovers() from counting them as remains of a
// send.
constexpr const char* OWN_FOLDER = "own";

}  // namespace

std::string write_own_file(const PrivateTemp& temp, const std::string& name, const QByteArray& bytes)
{
    const QString folder = QString::fromStdString((temp.root() / OWN_FOLDER).string());
    // Succeeds when the folder already exists, so several files can be written in one test.
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + QString::fromStdString(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path.toStdString();
}

std::vector<std::string> leftovers(const PrivateTemp& temp)
{
    std::vector<std::string> names;
    for (const QString& name :
        QDir(QString::fromStdString(temp.root().string())).entryList(QDir::Files | QDir::Hidden))
        names.push_back(name.toStdString());
    return names;
}

std::vector<BadImage> bad_images()
{
    // The makers run only when called, each with the caller's temporary folder. The first just
    // names a path and writes nothing.
    return {
        { "missing",
            [](const PrivateTemp& temp) { return (temp.root() / OWN_FOLDER / "没有这张.png").string(); },
            "图片不存在: " },
        { "truncated",
            [](const PrivateTemp& temp) {
                const QByteArray photo = photo_png(640, 480);
                // Half the bytes keep the start of a real PNG, so the file looks like a picture
                // until its data runs out.
                return write_own_file(temp, "half.png", photo.left(photo.size() / 2));
            },
            "无法加载图片: " },
        { "not an image",
            [](const PrivateTemp& temp) { return write_own_file(temp, "notes.png", "这不是图片\n"); },
            "无法加载图片: " },
        { "enormous",
            [](const PrivateTemp& temp) { return write_own_file(temp, "huge.png", enormous_png()); },
            "无法加载图片: " },
    };
}

std::shared_ptr<platform::SimulatedDesktop> install_with_clipboard(const platform::SceneBuilder& scene)
{
    const auto desktop = scene.install();
    ax::set_clipboard_text(PREVIOUS_CLIPBOARD);
    desktop->clear_journal();
    return desktop;
}

std::vector<std::string> with_text_paste(std::vector<std::string> kinds)
{
    kinds.insert(kinds.end(),
        { "pasteboard_clear", "pasteboard_write", "key", "key", "key", "paste", "key", "return", "deliver",
            "pasteboard_clear", "pasteboard_write" });
    return kinds;
}

std::vector<std::string> with_picture_paste(std::vector<std::string> kinds)
{
    kinds.insert(kinds.end(),
        { "pasteboard_clear", "pasteboard_write", "key", "key", "key", "paste", "key", "return", "deliver",
            "pasteboard_restore" });
    return kinds;
}

void expect_text_paste(const std::vector<platform::JournalEntry>& journal, std::size_t from,
    const std::string& text, const std::string& process_name)
{
    ASSERT_EQ(journal.size(), from + 11);
    EXPECT_EQ(journal[from + 1].detail["text"], text);
    EXPECT_EQ(journal[from + 2].detail["key"], "A");
    EXPECT_EQ(journal[from + 5].detail["text"], text);
    EXPECT_EQ(journal[from + 7].detail["process"], process_name);
    EXPECT_EQ(journal[from + 8].detail["text"], text);
    EXPECT_EQ(journal[from + 10].detail["text"], PREVIOUS_CLIPBOARD);
    EXPECT_EQ(ax::get_clipboard_text(), PREVIOUS_CLIPBOARD);
}

std::string raised_message(const std::function<void()>& call)
{
    try {
        call();
    } catch (const UnsupportedClientAction& error) {
        return error.what();
    } catch (const SendNotDelivered& error) {
        return error.what();
    }
    return {};
}

}  // namespace quillet::im
