/*
 * Builds a card's widgets once, in the constructor, from one block. The constructor installs a
 * vertical layout, puts the label bar in it and then one body chosen by the block's kind: image,
 * text, or a note for anything else. The build methods reach that layout through layout(), so it
 * has to exist before they run. Clicks go to the callbacks in BlockCardActions, and typed text
 * stays in the box behind text_box() for the owner to read.
 */
#include "panel/phrases/block_card.h"

#include <filesystem>
#include <system_error>

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "panel/look/fonts.h"
#include "panel/look/palette.h"
#include "panel/look/styles.h"
#include "panel/phrases/thumbnail_cache.h"
#include "phrases/phrase_images.h"

namespace quillet::panel {

namespace {

constexpr Shade IMAGE_TINT { "#fff8f0", "#2E251B" };
constexpr Shade IMAGE_TEXT { "#fa8c16", "#FFA940" };
constexpr Shade PLAIN_TINT { "#f8f8f8", "#262A30" };
constexpr Shade NOTE_TEXT { "#999", "#9AA0A9" };  // sizes, the kind of a text block
constexpr Shade MOVE_TEXT { "#aaa", "#9AA0A9" };
constexpr Shade DELETE_TEXT { "#ff4d4f", "#FF7875" };
constexpr Shade DELETE_HOVER { "#fff0f0", "#3A1F22" };
constexpr Shade PLACEHOLDER_GROUND { "#e0eeff", "#1F2E4D" };
constexpr Shade PLACEHOLDER_TEXT { "#7ba8e0", "#7BA8E0" };

// Makes one button of the label bar. `text` and `hover` are colours, and `spoken` goes to
// set_spoken because the label is a bare symbol. The connection holds its own copy of `action`, so
// the caller's BlockCardActions need not outlive the constructor.
QPushButton* small_button(const QString& name, const QString& label, const QString& spoken,
    QLatin1StringView text, QLatin1StringView hover, const std::function<void()>& action)
{
    QPushButton* button = make_button(label, flat_button_style(text, hover), system_font(11), QSize(20, 18));
    button->setObjectName(name);
    set_spoken(button, spoken);
    QObject::connect(button, &QPushButton::clicked, button, action);
    return button;
}

// "图片", "文字", or the stored type of a block of another kind.
QString kind_text(const Block& block)
{
    if (is_image_block(block))
        return QStringLiteral("图片");
    if (is_text_block(block))
        return QStringLiteral("文字");
    return QString::fromStdString(block_type(block));
}

QWidget* thumbnail(const std::string& path)
{
    // An empty path skips the cache, and any null image falls through to the placeholder below.
    const QImage image = path.empty() ? QImage() : cached_thumbnail(path);
    auto* label = new QLabel;
    // Set before the two cases part, so a card has the same layout with a picture as with the
    // placeholder.
    label->setFixedSize(phrases::THUMBNAIL_SIZE);
    if (!image.isNull()) {
        label->setObjectName(QStringLiteral("block_thumbnail"));
        label->setPixmap(QPixmap::fromImage(image));
        return label;
    }
    label->setObjectName(QStringLiteral("block_placeholder"));
    label->setText(QStringLiteral("图"));
    label->setFont(system_font(24));
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px; color: %2;")
                             .arg(PLACEHOLDER_GROUND, PLACEHOLDER_TEXT));
    return label;
}

}  // namespace

QString file_size_text(std::uintmax_t bytes)
{
    // 1023 gives "1023 B", while 1024 and 2047 both give "1 KB" because the division is whole.
    if (bytes >= 1024)
        return QStringLiteral("%1 KB").arg(bytes / 1024);
    return QStringLiteral("%1 B").arg(bytes);
}

BlockCard::BlockCard(const Block& block, bool active, const BlockCardActions& actions)
{
    setObjectName(QStringLiteral("block_card"));
    setProperty("active", active);
    // The object name in the selector keeps the border on the card itself. A plain QFrame rule
    // would also reach the label bar and the labels inside, since QLabel is a QFrame too.
    setStyleSheet(
        QStringLiteral("QFrame#block_card { background: %1; border: %2px solid %3; border-radius: 10px; }")
            .arg(
                SURFACE, active ? QStringLiteral("2") : QStringLiteral("1"), active ? PRIMARY : BORDER_WEAK));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    build_label_bar(block, active, actions);
    if (is_image_block(block))
        build_image_body(block, actions);
    else if (is_text_block(block))
        build_text_body(block);
    else
        build_unsupported_body();
}

void BlockCard::build_label_bar(const Block& block, bool active, const BlockCardActions& actions)
{
    const bool image = is_image_block(block);
    auto* bar = new QFrame;
    bar->setObjectName(QStringLiteral("block_label_bar"));
    bar->setFixedHeight(24);
    // The image case is tested first, so an active image block keeps its image tint and shows that
    // it is active through the card's border alone. The label colour below follows the same order.
    const QLatin1StringView ground = image ? IMAGE_TINT : active ? ACCENT_SOFT : PLAIN_TINT;
    bar->setStyleSheet(
        QStringLiteral("QFrame#block_label_bar { background: %1; border: none; }").arg(ground));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(1);
    const QLatin1StringView label_colour = image ? IMAGE_TEXT : active ? PRIMARY : NOTE_TEXT;
    QLabel* kind
        = make_label(QStringLiteral("block_kind"), kind_text(block), label_colour, system_font(9, true));
    // Another kind's name comes from the file: shown as it is, never as markup.
    kind->setTextFormat(Qt::PlainText);
    row->addWidget(kind);
    // The stretch takes the spare width, which keeps the kind on the left and the buttons on the
    // right even when the move buttons are left out.
    row->addStretch(1);
    if (actions.on_up)
        row->addWidget(small_button(QStringLiteral("block_up"), QStringLiteral("↑"), QStringLiteral("上移"),
            MOVE_TEXT, HOVER_BG, actions.on_up));
    if (actions.on_down)
        row->addWidget(small_button(QStringLiteral("block_down"), QStringLiteral("↓"), QStringLiteral("下移"),
            MOVE_TEXT, HOVER_BG, actions.on_down));
    // Unlike the move buttons this one is added without a test, so on_delete must hold a callback:
    // calling an empty std::function throws.
    row->addWidget(small_button(QStringLiteral("block_delete"), QStringLiteral("✕"),
        QStringLiteral("删除此段"), DELETE_TEXT, DELETE_HOVER, actions.on_delete));
    // The bar was made without a parent; adding it to the card's layout makes it a child of the
    // card, which then deletes it.
    layout()->addWidget(bar);
}

void BlockCard::build_text_body(const Block& block)
{
    // Only this method sets text_box_, so it stays null for the other kinds. The box starts with
    // the block's content, and later edits are not written back to the block here.
    text_box_ = new QPlainTextEdit(QString::fromStdString(block_content(block)));
    text_box_->setObjectName(QStringLiteral("block_text"));
    text_box_->setFixedHeight(72);
    // Tab moves on to the next widget instead of typing a tab character into the text.
    text_box_->setTabChangesFocus(true);
    set_spoken(text_box_, QStringLiteral("文字内容"));
    text_box_->setFont(panel_font(12));
    text_box_->setFrameShape(QFrame::NoFrame);
    text_box_->setStyleSheet(
        QStringLiteral("QPlainTextEdit { border: none; background: transparent; color: %1; }")
            .arg(TEXT_MAIN));
    auto* box = new QVBoxLayout;
    box->setContentsMargins(10, 6, 10, 10);
    box->addWidget(text_box_);
    // QLayout itself has no addLayout(), hence the cast. It holds because the constructor
    // installed a QVBoxLayout, and the other two body methods rely on the same thing.
    static_cast<QVBoxLayout*>(layout())->addLayout(box);
}

void BlockCard::build_unsupported_body()
{
    // A block of a kind this version cannot show or send: it is neither edited nor dropped, so a
    // newer program's content survives a save made here.
    QLabel* note = make_label(
        QStringLiteral("block_unsupported"), QStringLiteral("不支持的内容"), NOTE_TEXT, panel_font(11));
    auto* box = new QVBoxLayout;
    box->setContentsMargins(10, 8, 10, 10);
    box->addWidget(note);
    static_cast<QVBoxLayout*>(layout())->addLayout(box);
}

void BlockCard::build_image_body(const Block& block, const BlockCardActions& actions)
{
    const std::string path = block_path(block);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(10);
    row->addWidget(thumbnail(path), 0, Qt::AlignTop);

    auto* details = new QVBoxLayout;
    details->setSpacing(0);
    // The name and size are taken from the expanded path, while thumbnail() is given the path as
    // stored.
    const std::filesystem::path file(expand_user(path));
    const QString name
        = path.empty() ? QStringLiteral("（未选择）") : QString::fromStdString(file.filename().string());
    details->addWidget(make_label(QStringLiteral("block_file_name"), name, TEXT_DARK, panel_font(11, true)));
    std::error_code error;
    // The error_code overload reports a missing or unreadable file without throwing. Its return
    // value means nothing on failure, so `error` is tested before the size is shown: such a file
    // keeps its name line and loses only the size line. An existing empty file shows "0 B".
    const std::uintmax_t size = path.empty() ? 0 : std::filesystem::file_size(file, error);
    if (!path.empty() && !error)
        details->addWidget(
            make_label(QStringLiteral("block_file_size"), file_size_text(size), NOTE_TEXT, system_font(11)));
    details->addSpacing(4);
    QPushButton* replace = make_button(
        QStringLiteral("替换图片"), flat_button_style(PRIMARY, ACCENT_SOFT), system_font(11), QSize(60, 20));
    replace->setObjectName(QStringLiteral("block_replace"));
    // on_replace is used only by image blocks, and for them it must hold a callback, as on_delete
    // must.
    connect(replace, &QPushButton::clicked, this, actions.on_replace);
    details->addWidget(replace, 0, Qt::AlignLeft);
    // Takes the height left over beside the thumbnail, so the name, size and button stay together
    // at the top.
    details->addStretch(1);
    row->addLayout(details, 1);
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
}

}  // namespace quillet::panel
