#include "im_clients/send/paste_send.h"

#include <algorithm>
#include <exception>
#include <memory>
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
        file.setAutoRemove(false);
        if (!file.open())
            throw std::runtime_error("cannot create a temporary file: " + file.errorString().toStdString());
        path_ = file.fileName();
    }
    ~TemporaryPng() { QFile::remove(path_); }
    TemporaryPng(const TemporaryPng&) = delete;
    TemporaryPng& operator=(const TemporaryPng&) = delete;

    std::string path() const { return path_.toStdString(); }

private:
    QString path_;
};

Delivery paste_text_message(const BlockList& blocks, const InputTarget& target)
{
    std::vector<std::string> contents;
    for (const Block& block : blocks) {
        if (is_text_block(block))
            contents.push_back(block_content(block));
    }
    const std::string message = text::trim(text::join(contents, "\n"));
    if (message.empty())
        return Delivery::NotAttempted;
    const std::string saved = ax::get_clipboard_text();
    ax::set_clipboard_text(message);
    try {
        const Delivery delivery = deliver_text(target, message, ax::PASTE_TO_RETURN_SECONDS);
        ax::set_clipboard_text(saved);
        return delivery;
    } catch (...) {
        ax::set_clipboard_text(saved);
        throw;
    }
}

Delivery paste_picture_message(
    const BlockList& blocks, const InputTarget& target, const std::string& error_prefix)
{
    std::unique_ptr<TemporaryPng> picture;
    try {
        picture = std::make_unique<TemporaryPng>();
        picture::render_blocks_to_image(blocks, picture->path());
        ax::set_clipboard_png(picture->path());
    } catch (const std::exception& error) {
        throw UnsupportedClientAction(error_prefix + error.what());
    }
    return deliver_picture(target, { 0, ax::PASTE_TO_RETURN_SECONDS, 0 });
}

}  // namespace

Delivery paste_message(
    const BlockList& blocks, const InputTarget& target, const std::string& picture_error_prefix)
{
    if (std::none_of(blocks.begin(), blocks.end(), is_image_block))
        return paste_text_message(blocks, target);
    return paste_picture_message(blocks, target, picture_error_prefix);
}

}  // namespace quillet::im
