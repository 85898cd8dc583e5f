/*
 * Chooses between two ways of sending the same blocks, by whether an image is among them. Text
 * borrows the clipboard and gives its text back on success and on failure; a picture passes
 * through a temporary file whose lifetime is tied to a local object. Both end in a paste-and-send
 * helper that gets the process name.
 */
#include "im_clients/paste_send.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <vector>

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include "accessibility/ax_helpers.h"
#include "common/text.h"
#include "im_clients/base.h"
#include "picture/blocks_image.h"

namespace quillet::im {

namespace {

// An empty file "quillet_send_*.png" in the temporary folder, removed when this goes.
class TemporaryPng {
public:
    TemporaryPng()
    {
        QTemporaryFile file(QDir::tempPath() + QStringLiteral("/quillet_send_XXXXXX.png"));
        // The QTemporaryFile dies at the end of this constructor and would take the file with it;
        // the destructor below deletes it instead.
        file.setAutoRemove(false);
        if (!file.open())
            throw std::runtime_error("cannot create a temporary file: " + file.errorString().toStdString());
        path_ = file.fileName();
    }
    ~TemporaryPng() { QFile::remove(path_); }
    // A copy would hold the same path, and the first of the two to go would delete the file under
    // the other.
    TemporaryPng(const TemporaryPng&) = delete;
    TemporaryPng& operator=(const TemporaryPng&) = delete;

    std::string path() const { return path_.toStdString(); }

private:
    QString path_;
};

bool paste_text_message(
    const BlockList& blocks, const std::string& process_name, const std::optional<PasteCheck>& check)
{
    std::vector<std::string> contents;
    for (const Block& block : blocks) {
        if (is_text_block(block))
            contents.push_back(block_content(block));
    }
    const std::string message = text::trim(text::join(contents, "\n"));
    // Returns before the clipboard is touched, so there is nothing to restore.
    if (message.empty())
        return false;
    const std::string saved = ax::get_clipboard_text();
    ax::set_clipboard_text(message);
    try {
        if (!check)
            ax::paste_and_send(process_name);
        else if (!ax::paste_checked_and_send(check->input, message, process_name))
            throw UnsupportedClientAction(check->not_received_message);
    } catch (...) {
        // Reached for the refusal thrown above as well as for platform errors; the saved text goes
        // back before the exception travels on.
        ax::set_clipboard_text(saved);
        throw;
    }
    ax::set_clipboard_text(saved);
    return true;
}

void paste_picture_message(
    const BlockList& blocks, const std::string& process_name, const std::string& error_prefix)
{
    try {
        // Created inside the try, so a failure to make the file also gets the prefix, and
        // unwinding deletes the file before the handler runs.
        const TemporaryPng picture;
        picture::render_blocks_to_image(blocks, picture.path());
        ax::set_clipboard_png(picture.path());
        ax::paste_and_send(process_name);
    } catch (const std::exception& error) {
        throw UnsupportedClientAction(error_prefix + error.what());
    }
}

}  // namespace

bool paste_message(const BlockList& blocks, const std::string& process_name,
    const std::string& picture_error_prefix, const std::optional<PasteCheck>& check)
{
    // An empty block list takes the text path too, since none_of holds for it, and gives false.
    if (std::none_of(blocks.begin(), blocks.end(), is_image_block))
        return paste_text_message(blocks, process_name, check);
    paste_picture_message(blocks, process_name, picture_error_prefix);
    return true;
}

}  // namespace quillet::im
