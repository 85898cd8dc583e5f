/*
 * Finds a running client by name, searches its accessibility tree, and sends to it or reads
 * messages from it. Sending goes from name to process, then to the root element, the input search,
 * focus and paste; reading goes from the message table through rows and cells to last_messages.
 * Nothing is cached here: each step asks platform::current() or the input layer afresh.
 * paste_and_send takes no text and no element, so the clipboard must be filled and the input
 * focused before it is called. Failed lookups give nothing or false, while an image that cannot be
 * loaded throws.
 */
#include "accessibility/ax_helpers.h"

#include <QBuffer>
#include <QImageReader>

#include "accessibility/ax_reads.h"
#include "common/text.h"
#include "input/input_primitives.h"
#include "platform/platform.h"

namespace quillet::ax {

namespace {

constexpr const char* TEXT_AREA = "AXTextArea";
constexpr const char* STATIC_TEXT = "AXStaticText";

// PNG bytes of an image file; empty when it cannot be converted.
QByteArray png_bytes(const QImage& image)
{
    // The buffer writes straight into png, so png must be declared first and outlive it.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    return png;
}

}  // namespace

// The list is fetched on every call, so the process identifier is as fresh as the call; the match
// is returned as a copy.
std::optional<platform::RunningApplication> get_running_app(const std::string& app_name)
{
    for (const platform::RunningApplication& app : platform::current().running_applications()) {
        if (app.localized_name == app_name)
            return app;
    }
    return std::nullopt;
}

bool is_app_running(const std::string& app_name)
{
    return get_running_app(app_name).has_value();
}

bool activate_app(const std::string& app_name)
{
    return activate_running(get_running_app(app_name));
}

// Takes the optional as looked up, so a caller that already holds the application needs no second
// search by name.
bool activate_running(const std::optional<platform::RunningApplication>& app)
{
    if (!app)
        return false;
    // The activation's own answer is not examined: the wait gives the application time to come up.
    platform::Platform& desktop = platform::current();
    desktop.activate_application(app->process_identifier);
    desktop.sleep_seconds(ACTIVATION_SETTLE_SECONDS);
    return true;
}

std::optional<platform::AXElement> get_ax_element(const std::string& app_name)
{
    const auto app = get_running_app(app_name);
    if (!app)
        return std::nullopt;
    return platform::current().create_application_element(app->process_identifier);
}

std::optional<platform::AXElement> get_largest_window(const std::vector<platform::AXElement>& windows)
{
    std::optional<platform::AXElement> best;
    double best_area = 0;
    // A window of 800 by 600 (480000) replaces one of 300 by 200 (60000) wherever either stands in
    // the list. If no window has a readable, positive area, the result is nothing.
    for (const platform::AXElement& window : windows) {
        const auto size = ax_size(window);
        if (!size)
            continue;
        const double area = size->width * size->height;
        if (area > best_area) {
            best_area = area;
            best = window;
        }
    }
    return best;
}

std::optional<platform::AXElement> bfs_find_input(
    const platform::AXElement& root, int max_depth, bool allow_with_value)
{
    const auto hit = bfs_find(root, max_depth, [allow_with_value](const platform::AXElement& element, int) {
        if (ax_role(element) != TEXT_AREA)
            return false;
        // A value that cannot be read counts as empty, so such a text area is accepted as the
        // input.
        return allow_with_value || ax_text(element).value_or("").empty();
    });
    return hit ? std::optional(hit->element) : std::nullopt;
}

bool is_editable_input(const platform::AXElement& element)
{
    const platform::AXResult settable
        = platform::current().is_attribute_settable(element, platform::AX_VALUE);
    // Failing to learn whether the value can be set counts as a no, as does an unreadable enabled
    // flag below: doubt never leads to a paste.
    if (settable.error != platform::AX_ERROR_SUCCESS || !platform::as_bool(settable.value).value_or(false))
        return false;
    return ax_flag(element, platform::AX_ENABLED).value_or(false);
}

std::optional<platform::AXElement> focus_input(
    const platform::AXElement& root, int max_depth, bool allow_with_value)
{
    const auto input = bfs_find_input(root, max_depth, allow_with_value);
    // A paste into anything else is lost, and the Return after it reports a send that never was.
    if (!input || !is_editable_input(*input))
        return std::nullopt;
    // Focusing is fire-and-forget: the error code of the call is not examined.
    platform::current().set_attribute_value(*input, platform::AX_FOCUSED, true);
    return input;
}

std::optional<platform::AXElement> bfs_find_msg_table(const platform::AXElement& root, int max_depth)
{
    const auto hit = bfs_find(root, max_depth, [](const platform::AXElement& element, int depth) {
        // A table at depth 3 is refused but its children are still searched, so one nested inside
        // it at depth 4 or more can match.
        return depth >= MSG_TABLE_MIN_DEPTH && ax_role(element) == "AXTable";
    });
    return hit ? std::optional(hit->element) : std::nullopt;
}

void set_clipboard_text(const std::string& text)
{
    input::set_clipboard(text);
}

std::string get_clipboard_text()
{
    return input::get_clipboard();
}

void set_clipboard_png(const std::string& path)
{
    QImageReader reader(QString::fromStdString(path));
    const QImage image = reader.read();
    // Checked before the clipboard is touched, so a file that cannot be decoded leaves the user's
    // clipboard as it was.
    if (image.isNull())
        throw std::invalid_argument("无法加载图片: " + path);
    const QByteArray png = png_bytes(image);
    platform::Platform& desktop = platform::current();
    desktop.pasteboard_clear();
    if (png.isEmpty())
        throw std::invalid_argument("无法将图片转换为 PNG 格式：" + path);
    desktop.pasteboard_set_data(png, platform::PASTEBOARD_TYPE_PNG);
}

void paste_and_send(const std::string& app_name, double delay)
{
    input::paste();
    // The client needs time to take in the paste; a Return sent too early could arrive before the
    // text is there.
    platform::current().sleep_seconds(delay);
    input::send_return_to(app_name);
}

// Compares the first half with everything after it. For "abab" the half is 2 and both parts are
// "ab", so "ab" is returned; for "aba" the half is 1 and "a" differs from "ba", so the value stays
// whole.
std::string dedup_ax_value(const std::string& value)
{
    const std::size_t half = text::length(value) / 2;
    if (half < 1)
        return value;
    const std::string first = text::prefix(value, half);
    // The offset is the prefix's size in bytes, not half, because a character may take several
    // bytes in UTF-8.
    return value.compare(first.size(), std::string::npos, first) == 0 ? first : value;
}

std::vector<ChatMessage> last_messages(std::vector<ChatMessage> messages, int max_messages)
{
    // Clamped before the cast: -1 as an unsigned size would be huge and keep every message instead
    // of none. With 25 messages and a limit of 20, the first 5 are erased.
    const std::size_t keep = static_cast<std::size_t>(std::max(0, max_messages));
    if (messages.size() > keep)
        messages.erase(messages.begin(), messages.end() - static_cast<std::ptrdiff_t>(keep));
    return messages;
}

// Only the first cell of a row is read, and the sender is left unset. The limit is applied after
// all rows are read, so rows without content don't use it up.
std::vector<ChatMessage> read_messages_from_table(const platform::AXElement& table, int max_messages)
{
    std::vector<ChatMessage> messages;
    for (const platform::AXElement& row : ax_children(table)) {
        const std::vector<platform::AXElement> cells = ax_children(row);
        if (cells.empty())
            continue;
        auto [content, time] = extract_cell_fields(cells.front());
        if (content)
            messages.push_back({ std::move(*content), std::move(time), std::nullopt });
    }
    return last_messages(std::move(messages), max_messages);
}

std::pair<std::optional<std::string>, std::optional<std::string>> extract_cell_fields(
    const platform::AXElement& cell)
{
    std::optional<std::string> content;
    std::optional<std::string> time;
    for (const platform::AXElement& child : ax_children(cell)) {
        const auto role = ax_role(child);
        const std::string value = ax_text(child).value_or("");
        if (value.empty())
            continue;
        // Once content is set, later text areas match neither branch and are ignored, while each
        // later static text overwrites the time.
        if (role == TEXT_AREA && !content)
            content = dedup_ax_value(value);
        else if (role == STATIC_TEXT)
            time = value;
    }
    return { content, time };
}

}  // namespace quillet::ax
