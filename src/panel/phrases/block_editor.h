// BlockEditor: the modal window in which a phrase is written or edited as an ordered list of
// text and image blocks, returning the cleaned list on confirm and nothing on cancel.
#pragma once

#include <optional>
#include <vector>

#include <QDialog>

#include "common/block.h"
#include "common/json.h"
#include "panel/notices/notices.h"

class QPlainTextEdit;
class QVBoxLayout;

namespace quillet::panel {

class BlockEditor : public QDialog {
public:
    // `phrase`: null for a new phrase, a text, or a block list (deep-copied, never changed).
    explicit BlockEditor(QWidget* parent, const Json& phrase = Json());

    // Runs the editor until it closes: the confirmed blocks, or none when cancelled or closed.
    std::optional<BlockList> get_result();

    const BlockList& blocks() const { return blocks_; }
    int active_index() const { return active_idx_; }

    void move_block(int index, int step);
    void delete_block(int index);
    void add_text();
    void add_image();
    void replace_image(int index);
    // The "{{变量}}" button: a menu of the variables the panel fills, and "其他变量…".
    void show_variable_menu();
    // Asks for a variable's name, then inserts it at the cursor.
    void insert_variable();
    void confirm();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A text box and the block it belongs to, by the block's id rather than its position.
    struct TextBox {
        QPlainTextEdit* box;
        int block_id;
    };

    QWidget* build_header();
    QWidget* build_add_bar();
    // Copies every text box's trimmed text into its own block.
    void capture_text();
    void capture_box(const TextBox& box);
    void redraw();
    void focus_active_later(int delay_ms);
    void append_block(Block block);
    int position_of(int block_id) const;
    const TextBox* box_of_active() const;
    // {{name}} at `cursor` of the active text box, or as a new text block without one.
    void insert_variable_token(const QString& name, int cursor);

    Notices notices_;  // the variable name's input dialog
    QPushButton* variable_button_ = nullptr;
    BlockList blocks_;
    std::vector<int> ids_;  // ids_[i] names blocks_[i]
    int next_id_ = 0;
    int active_idx_ = 0;
    std::optional<BlockList> result_;

    QVBoxLayout* canvas_column_ = nullptr;
    std::vector<QWidget*> cards_;
    std::vector<TextBox> boxes_;
};

}  // namespace quillet::panel
