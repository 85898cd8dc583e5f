#include "im_clients/send_per_block.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <QBuffer>
#include <QImageReader>

#include "common/text.h"
#include "im_clients/chat_program_adapter.h"
#include "im_clients/console.h"
#include "input/input_primitives.h"
#include "picture/blocks_image.h"
#include "platform/platform.h"

namespace quillet::im {

namespace {

void wait(double seconds)
{
    platform::current().sleep_seconds(seconds);
}

std::string preview(const std::string& text)
{
    if (text::length(text) <= PREVIEW_LENGTH)
        return text;
    return text::prefix(text, PREVIEW_LENGTH) + "...";
}

QImage load_image(const std::string& path)
{
    QImage image = QImageReader(QString::fromStdString(path)).read();
    if (image.isNull())
        throw picture::ImageLoadError(path);
    return image;
}

// Puts the picture on the cleared clipboard as PNG, the form the clients accept; a picture
// without a PNG form goes on as the image object instead.
void put_picture_on_clipboard(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    const bool encoded = image.save(&buffer, "PNG");
    platform::Platform& desktop = platform::current();
    desktop.pasteboard_clear();
    if (encoded)
        desktop.pasteboard_set_data(png, platform::PASTEBOARD_TYPE_PNG);
    else
        desktop.pasteboard_write_image(image);
}

// Deletes a file when it goes out of scope, ignoring a failed deletion.
class RemoveOnExit {
public:
    explicit RemoveOnExit(std::string path)
        : path_(std::move(path))
    {
    }
    ~RemoveOnExit()
    {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    RemoveOnExit(const RemoveOnExit&) = delete;
    RemoveOnExit& operator=(const RemoveOnExit&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Activates the program when asked and focuses its chat input: nothing when activation fails,
// NoChatWindowError when no chat input that takes text is reached. The input comes back as
// found; after a click there is no element to check.
std::optional<FocusedInput> reach_chat_input(ChatProgramAdapter& program, bool auto_activate)
{
    if (auto_activate && !activate_or_report(program))
        return std::nullopt;
    std::optional<FocusedInput> input = program.focus_input();
    if (!input)
        throw NoChatWindowError(program.display_name());
    return input;
}

// Also checked after Return: Return reaches no one when the program quit while we waited.
bool still_running(ChatProgramAdapter& program)
{
    if (program.is_running())
        return true;
    console_line("[错误] " + program.display_name() + "未运行");
    return false;
}

}  // namespace

bool is_useful(const Block& block)
{
    return is_image_block(block) || (is_text_block(block) && text::has_non_space(block_content(block)));
}

NoChatWindowError::NoChatWindowError(const std::string& display_name)
    : std::runtime_error("请先在" + display_name + "中选中聊天窗口")
{
}

PasteNotReceivedError::PasteNotReceivedError(const std::string& display_name)
    : std::runtime_error(display_name + "的输入框没有收到粘贴的内容，消息未发送")
{
}

bool activate_or_report(ChatProgramAdapter& program)
{
    if (program.activate())
        return true;
    console_line("[错误] " + program.display_name() + "未运行");
    return false;
}

bool send_message(
    ChatProgramAdapter& program, const std::string& text, bool auto_activate, double delay_before_send)
{
    if (!text::has_non_space(text)) {
        console_line("[警告] 消息内容为空，跳过发送");
        return false;
    }
    const std::optional<FocusedInput> input = reach_chat_input(program, auto_activate);
    if (!input)
        return false;
    const std::string saved = input::get_clipboard();
    input::set_clipboard(text);
    input::paste();
    wait(delay_before_send);
    // Return on an input that did not take the text would send nothing, or what was there before.
    if (input->element && !ax::input_holds_text(*input->element, text)) {
        input::set_clipboard(saved);
        if (!still_running(program))
            return false;
        throw PasteNotReceivedError(program.display_name());
    }
    program.press_return();
    // Only plain text is put back; other content the user had copied is not.
    input::set_clipboard(saved);
    if (!still_running(program))
        return false;
    console_line("[成功] 消息已发送: " + preview(text));
    return true;
}

bool send_image(ChatProgramAdapter& program, const std::string& path, bool auto_activate)
{
    const std::string expanded = expand_user(path);
    std::error_code ignored;
    if (!std::filesystem::exists(expanded, ignored))
        throw picture::ImageNotFoundError(expanded);
    if (!still_running(program))
        return false;
    if (!reach_chat_input(program, auto_activate))
        return false;
    const QImage image = load_image(expanded);
    const std::string saved = input::get_clipboard();
    put_picture_on_clipboard(image);
    wait(IMAGE_PASTE_SECONDS);
    input::paste();
    wait(IMAGE_SEND_SECONDS);
    program.press_return();
    wait(IMAGE_RESTORE_SECONDS);
    input::set_clipboard(saved);
    if (!still_running(program))
        return false;
    console_line("[成功] 图片已发送: " + std::filesystem::path(expanded).filename().string());
    return true;
}

bool send_each_block(ChatProgramAdapter& program, const BlockList& blocks)
{
    bool first = true;
    for (const Block& block : blocks) {
        bool sent = false;
        if (is_text_block(block) && text::has_non_space(block_content(block)))
            sent = send_message(program, text::trim(block_content(block)), first);
        else if (is_image_block(block) && !block_path(block).empty())
            sent = send_image(program, block_path(block), first);
        else
            continue;
        if (!sent)
            return false;
        first = false;
        wait(BLOCK_PAUSE_SECONDS);
    }
    return true;
}

bool send_blocks_single(ChatProgramAdapter& program, const BlockList& blocks)
{
    BlockList useful;
    bool has_image = false;
    for (const Block& block : blocks) {
        if (!is_useful(block))
            continue;
        has_image = has_image || is_image_block(block);
        useful.push_back(block);
    }
    if (useful.empty())
        return true;
    if (!has_image)
        return send_message(program, blocks_plain_text(useful));
    return send_blocks_as_image(program, useful);
}

bool send_blocks_as_image(ChatProgramAdapter& program, const BlockList& blocks, bool auto_activate)
{
    const RemoveOnExit picture(picture::render_blocks_to_image(blocks));
    return send_image(program, picture.path(), auto_activate);
}

bool send_per_block(ChatProgramAdapter& program, const BlockList& blocks)
{
    // An empty walk reads as done; to the panel, nothing to send is nothing sent.
    if (std::none_of(blocks.begin(), blocks.end(), is_useful))
        return false;
    if (std::any_of(blocks.begin(), blocks.end(), is_image_block))
        return send_blocks_single(program, blocks);
    return send_each_block(program, blocks);
}

std::string blocks_plain_text(const BlockList& blocks)
{
    std::vector<std::string> parts;
    for (const Block& block : blocks) {
        if (is_text_block(block) && text::has_non_space(block_content(block)))
            parts.push_back(text::trim(block_content(block)));
    }
    return text::join(parts, "\n");
}

}  // namespace quillet::im
