/*
 * Sends text, pictures and lists of blocks to a chat program by pasting from the clipboard and
 * pressing Return. A send first gets its SendGuard from start_send; deliver_message or
 * deliver_image then focuses the chat input and runs the checked paste steps inside
 * keeping_clipboard. The blocks of one list share that guard, so they all draw on the same
 * deadline. Outcomes come back as Delivery: NotAttempted ends a list, failed steps travel as
 * exceptions, and the functions returning bool count Unconfirmed as sent.
 */
#include "im_clients/send/send_per_block.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <QBuffer>
#include <QImageReader>

#include "common/text.h"
#include "im_clients/chat_program_adapter.h"
#include "im_clients/send/console.h"
#include "im_clients/send/send_guard.h"
#include "im_clients/send/send_steps.h"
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
    // A text of exactly 50 characters is shown whole; one of 51 becomes its first 50 and three
    // dots.
    if (text::length(text) <= PREVIEW_LENGTH)
        return text;
    return text::prefix(text, PREVIEW_LENGTH) + "...";
}

QImage load_image(const std::string& path)
{
    QImage image = QImageReader(QString::fromStdString(path)).read();
    // Qt reports an unreadable file as a null image, not by throwing, so the failure is turned
    // into an exception here.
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
        // The overload with an error code does not throw; an exception leaving a destructor would
        // end the process.
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    // A copy would delete the file while the other object still names it.
    RemoveOnExit(const RemoveOnExit&) = delete;
    RemoveOnExit& operator=(const RemoveOnExit&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// A send's clock, started when the program is found running; nothing (after the console line)
// when it is not.
std::optional<SendGuard> start_send(ChatProgramAdapter& program, int messages)
{
    const auto app = program.running_app();
    if (!app) {
        console_line("[错误] " + program.display_name() + "未运行");
        return std::nullopt;
    }
    return SendGuard(program.display_name(), app->process_identifier, messages);
}

// Activates the program when asked and focuses its chat input: nothing when activation fails,
// NoChatWindowError when no chat input that takes text is reached, ProgramNotResponding when
// the program does not answer the search. After a click there is no element to check.
std::optional<FocusedInput> reach_chat_input(
    ChatProgramAdapter& program, SendGuard& guard, bool auto_activate)
{
    if (auto_activate && !activate_or_report(program))
        return std::nullopt;
    // Needed without activation too: later blocks of a list skip activating, and the program must
    // still own the active window before its input is focused.
    guard.wait_in_front();
    std::optional<FocusedInput> input = program.focus_input(&guard);
    if (!input) {
        // A hung program also yields no input, so that case is ruled out before the user is told
        // to select a chat.
        if (const auto application = program.app_element())
            guard.check_answering(*application);
        program.refuse_uneditable_input();
        throw NoChatWindowError(program.display_name());
    }
    return input;
}

// The target holds references to the guard and, through the lambda, to the program, so it must not
// outlive either. An empty element is passed on as it is and makes the delivery Unconfirmed at
// best.
InputTarget target_of(ChatProgramAdapter& program, SendGuard& guard, const FocusedInput& input)
{
    return { guard, input.element, [&program] { return program.press_return(); } };
}

// Puts the clipboard's plain text back also when the send fails; other content is not restored.
template <typename Step> Delivery keeping_clipboard(Step step)
{
    // Read before the step, which overwrites the clipboard. The restore has to stay outside the
    // step: after a failure put_back may itself place the input's earlier text on the clipboard,
    // and only a later restore brings the user's text back.
    const std::string saved = input::get_clipboard();
    try {
        const Delivery delivery = step();
        input::set_clipboard(saved);
        return delivery;
    } catch (...) {
        input::set_clipboard(saved);
        throw;
    }
}

Delivery deliver_message(ChatProgramAdapter& program, SendGuard& guard, const std::string& text,
    bool auto_activate, double delay_before_send)
{
    if (!text::has_non_space(text)) {
        console_line("[警告] 消息内容为空，跳过发送");
        return Delivery::NotAttempted;
    }
    const std::optional<FocusedInput> input = reach_chat_input(program, guard, auto_activate);
    if (!input)
        return Delivery::NotAttempted;
    const Delivery delivery = keeping_clipboard([&] {
        // deliver_text pastes whatever the clipboard holds and compares the input with its text
        // argument, so both must be the same text.
        input::set_clipboard(text);
        return deliver_text(target_of(program, guard, *input), text, delay_before_send);
    });
    // Failures throw, so the other branch means only that there was no input element to read.
    if (delivery == Delivery::Confirmed)
        console_line("[成功] 消息已发送: " + preview(text));
    else
        console_line("[警告] 消息已发出，但无法确认是否送达: " + preview(text));
    return delivery;
}

Delivery deliver_image(
    ChatProgramAdapter& program, SendGuard& guard, const std::string& path, bool auto_activate)
{
    const std::string expanded = expand_user(path);
    std::error_code ignored;
    // With an error code, exists gives false on an error, so a path that cannot be examined is
    // reported as not found too.
    if (!std::filesystem::exists(expanded, ignored))
        throw picture::ImageNotFoundError(expanded);
    const std::optional<FocusedInput> input = reach_chat_input(program, guard, auto_activate);
    if (!input)
        return Delivery::NotAttempted;
    // Loaded before keeping_clipboard starts, so a broken picture fails with the clipboard
    // untouched.
    const QImage image = load_image(expanded);
    const Delivery delivery = keeping_clipboard([&] {
        put_picture_on_clipboard(image);
        return deliver_picture(target_of(program, guard, *input),
            { IMAGE_PASTE_SECONDS, IMAGE_SEND_SECONDS, IMAGE_RESTORE_SECONDS });
    });
    const std::string name = std::filesystem::path(expanded).filename().string();
    if (delivery == Delivery::Confirmed)
        console_line("[成功] 图片已发送: " + name);
    else
        console_line("[警告] 图片已发出，但无法确认是否送达: " + name);
    return delivery;
}

// The weaker of two outcomes: one unseen message makes the whole send unseen.
Delivery combined(Delivery sofar, Delivery next)
{
    // NotAttempted outweighs both other values. Otherwise Unconfirmed sticks: Unconfirmed followed
    // by Confirmed stays Unconfirmed.
    if (sofar == Delivery::NotAttempted || next == Delivery::NotAttempted)
        return Delivery::NotAttempted;
    return sofar == Delivery::Unconfirmed ? sofar : next;
}

Delivery deliver_each_block(ChatProgramAdapter& program, const BlockList& blocks)
{
    // These tests must match the branches of the loop below, because the count sets the deadline:
    // by the constants of send_guard.h, three messages get 4.0 + 2 * 2.5 = 9.0 seconds. Unlike in
    // is_useful, an image block without a path does not count.
    const auto useful = std::count_if(blocks.begin(), blocks.end(), [](const Block& block) {
        return (is_text_block(block) && text::has_non_space(block_content(block)))
            || (is_image_block(block) && !block_path(block).empty());
    });
    if (useful == 0)
        return Delivery::Confirmed;
    std::optional<SendGuard> guard = start_send(program, static_cast<int>(useful));
    if (!guard)
        return Delivery::NotAttempted;
    // Confirmed is the neutral start for combined: it leaves the first outcome as it is.
    Delivery delivery = Delivery::Confirmed;
    bool first = true;
    // An exception from one block ends the walk, and the messages sent before it stay sent.
    for (const Block& block : blocks) {
        Delivery sent = Delivery::NotAttempted;
        if (is_text_block(block) && text::has_non_space(block_content(block)))
            sent = deliver_message(
                program, *guard, text::trim(block_content(block)), first, ax::PASTE_TO_RETURN_SECONDS);
        else if (is_image_block(block) && !block_path(block).empty())
            sent = deliver_image(program, *guard, block_path(block), first);
        else
            continue;
        delivery = combined(delivery, sent);
        if (delivery == Delivery::NotAttempted)
            return delivery;
        // Set only after a block went out; from then on the program is expected to have kept the
        // front, and losing it raises an error instead of activating again.
        first = false;
        wait(BLOCK_PAUSE_SECONDS);
    }
    return delivery;
}

Delivery deliver_as_image(ChatProgramAdapter& program, const BlockList& blocks, bool auto_activate)
{
    // Composed before the guard exists, so a slow rendering takes nothing from the send's time.
    // The object lives until the function returns, which keeps the file in place while
    // deliver_image reads it.
    const RemoveOnExit picture(picture::render_blocks_to_image(blocks));
    std::optional<SendGuard> guard = start_send(program, 1);
    if (!guard)
        return Delivery::NotAttempted;
    return deliver_image(program, *guard, picture.path(), auto_activate);
}

Delivery deliver_single(ChatProgramAdapter& program, const BlockList& blocks)
{
    // Blank text blocks are dropped first, so they reach neither the composed picture nor the
    // joined text.
    BlockList useful;
    bool has_image = false;
    for (const Block& block : blocks) {
        if (!is_useful(block))
            continue;
        has_image = has_image || is_image_block(block);
        useful.push_back(block);
    }
    if (useful.empty())
        return Delivery::Confirmed;
    if (has_image)
        return deliver_as_image(program, useful, true);
    std::optional<SendGuard> guard = start_send(program, 1);
    if (!guard)
        return Delivery::NotAttempted;
    return deliver_message(program, *guard, blocks_plain_text(useful), true, ax::PASTE_TO_RETURN_SECONDS);
}

}  // namespace

bool is_useful(const Block& block)
{
    // An image block counts even when its path is empty.
    return is_image_block(block) || (is_text_block(block) && text::has_non_space(block_content(block)));
}

NoChatWindowError::NoChatWindowError(const std::string& display_name)
    : std::runtime_error("请先在" + display_name + "中选中聊天窗口")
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
    // Tested before start_send, so blank text gives this warning whether or not the program is
    // running.
    if (!text::has_non_space(text)) {
        console_line("[警告] 消息内容为空，跳过发送");
        return false;
    }
    std::optional<SendGuard> guard = start_send(program, 1);
    return guard
        && deliver_message(program, *guard, text, auto_activate, delay_before_send) != Delivery::NotAttempted;
}

bool send_image(ChatProgramAdapter& program, const std::string& path, bool auto_activate)
{
    // The file is looked for before the program, so a missing picture throws even when the program
    // is not running.
    const std::string expanded = expand_user(path);
    std::error_code ignored;
    if (!std::filesystem::exists(expanded, ignored))
        throw picture::ImageNotFoundError(expanded);
    std::optional<SendGuard> guard = start_send(program, 1);
    return guard && deliver_image(program, *guard, expanded, auto_activate) != Delivery::NotAttempted;
}

bool send_each_block(ChatProgramAdapter& program, const BlockList& blocks)
{
    // Only here is the outcome reduced to a bool; an empty list arrives as Confirmed and therefore
    // gives true.
    return deliver_each_block(program, blocks) != Delivery::NotAttempted;
}

bool send_blocks_single(ChatProgramAdapter& program, const BlockList& blocks)
{
    return deliver_single(program, blocks) != Delivery::NotAttempted;
}

bool send_blocks_as_image(ChatProgramAdapter& program, const BlockList& blocks, bool auto_activate)
{
    return deliver_as_image(program, blocks, auto_activate) != Delivery::NotAttempted;
}

SendResult send_per_block(ChatProgramAdapter& program, const BlockList& blocks)
{
    // An empty walk reads as done; to the panel, nothing to send is nothing sent.
    if (std::none_of(blocks.begin(), blocks.end(), is_useful))
        return {};
    // One image block changes the form of the whole send: text, image, text goes out as a single
    // picture, while two texts go out as two messages.
    if (std::any_of(blocks.begin(), blocks.end(), is_image_block))
        return { deliver_single(program, blocks) };
    return { deliver_each_block(program, blocks) };
}

std::string blocks_plain_text(const BlockList& blocks)
{
    std::vector<std::string> parts;
    for (const Block& block : blocks) {
        // Skipping blank blocks avoids empty lines in the result: " a ", "  " and "b" give "a" and
        // "b" with one line feed between them.
        if (is_text_block(block) && text::has_non_space(block_content(block)))
            parts.push_back(text::trim(block_content(block)));
    }
    return text::join(parts, "\n");
}

}  // namespace quillet::im
