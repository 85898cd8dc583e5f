// One block of the block editor drawn as a card: a label bar with move and delete buttons, then
// a text box for a text block, the thumbnail, name and size of an image block, or a read-only
// note for a block of a kind the program does not know.
#pragma once

#include <cstdint>
#include <functional>

#include <QFrame>
#include <QString>

#include "common/block.h"

class QPlainTextEdit;

namespace quillet::panel {

// What the card's buttons do; an empty up or down action leaves that button out.
struct BlockCardActions {
    std::function<void()> on_up;
    std::function<void()> on_down;
    std::function<void()> on_delete;
    std::function<void()> on_replace;
};

// "{n} KB" (rounded down) from 1024 bytes on, else "{n} B".
QString file_size_text(std::uintmax_t bytes);

class BlockCard : public QFrame {
public:
    BlockCard(const Block& block, bool active, const BlockCardActions& actions);

    // The text box of a text block, null for an image block.
    QPlainTextEdit* text_box() const { return text_box_; }

private:
    void build_label_bar(const Block& block, bool active, const BlockCardActions& actions);
    void build_text_body(const Block& block);
    void build_image_body(const Block& block, const BlockCardActions& actions);
    void build_unsupported_body();

    QPlainTextEdit* text_box_ = nullptr;
};

}  // namespace quillet::panel
