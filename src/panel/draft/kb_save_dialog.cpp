#include "panel/draft/kb_save_dialog.h"

#include <filesystem>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "common/atomic_file.h"
#include "common/clock.h"
#include "common/text.h"
#include "kb/notes/kb_writer.h"
#include "panel/look/fonts.h"
#include "panel/look/layout_helpers.h"
#include "panel/look/palette.h"
#include "panel/look/styles.h"
#include "panel/notices/file_error.h"

namespace quillet::panel {

namespace {

constexpr QSize SIZE { 420, 400 };
constexpr Shade LABEL_COLOUR { "#555", "#B4B9C1" };
constexpr Shade SOURCE_COLOUR { "#888", "#959BA5" };
constexpr Shade CANCEL_TEXT { "#666", "#A8AEB7" };

// `kind` is the Qt class name used as the style selector, so the border and padding do not reach
// widgets of other classes inside the field, such as a scroll bar.
QString field_style(const char* kind)
{
    return QStringLiteral("%1 { background: %2; color: %3; border: 1px solid %4; border-radius: 10px;"
                          " padding: 2px 8px; }")
        .arg(QLatin1StringView(kind), SURFACE, TEXT_MAIN, BORDER);
}

QLineEdit* make_entry(const QString& name, const QString& text)
{
    auto* entry = new QLineEdit(text);
    entry->setObjectName(name);
    entry->setFixedHeight(32);
    entry->setFont(panel_font(12));
    entry->setStyleSheet(field_style("QLineEdit"));
    // A line edit built with text has its cursor at the end; moving it to the start shows the
    // beginning of a title or tag list too long for the entry.
    entry->setCursorPosition(0);
    return entry;
}

QPlainTextEdit* make_text(const QString& name, const QString& text, int height)
{
    auto* box = new QPlainTextEdit(text);
    box->setObjectName(name);
    box->setFixedHeight(height);
    box->setFont(panel_font(12));
    box->setStyleSheet(field_style("QPlainTextEdit"));
    return box;
}

// A field under its label line.
void add_field(QVBoxLayout* column, const QString& label, QWidget* field, int inset = 16)
{
    set_spoken(field, label);
    add_inset(column, make_label(QString(), label, LABEL_COLOUR, panel_font(11)), 16, 8, 16, 0);
    add_inset(column, field, inset, 3, inset, 0);
}

std::string trimmed(const QString& text)
{
    return text::trim(text.toStdString());
}

QPushButton* make_footer_button(
    const QString& name, const QString& label, const ButtonStyle& style, const QFont& font)
{
    QPushButton* button = make_button(label, style, font);
    button->setObjectName(name);
    // Lifts any width limits make_button() may have set, so that the equal stretches in
    // build_footer() can share the row between the two buttons.
    button->setMinimumWidth(0);
    button->setMaximumWidth(QWIDGETSIZE_MAX);
    button->setFixedHeight(36);
    return button;
}

}  // namespace

// source_name_ is stored before the body is built, because build_body() reads it for the source
// line. The vault path function is only kept here; save() calls it.
KbSaveDialog::KbSaveDialog(QWidget* parent, const KbFormFields& fields, const QString& reply,
    const QString& source_name, std::function<std::string()> vault_path)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
    , notices_(this)
    , source_name_(source_name)
    , vault_path_(std::move(vault_path))
{
    setObjectName(QStringLiteral("kb_save_dialog"));
    setWindowTitle(QStringLiteral("存入知识库"));
    setFixedSize(SIZE);
    setModal(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(build_header());
    QFrame* rule = make_fill(QStringLiteral("kb_save_rule"), BORDER);
    rule->setFixedHeight(1);
    column->addWidget(rule);
    // With stretch 1 the body takes the height that the fixed parts leave: 400 - 44 - 1 - 56 = 299
    // pixels. Fields that need more are reached by scrolling.
    column->addWidget(build_body(fields, reply), 1);
    column->addWidget(build_footer());
}

QWidget* KbSaveDialog::build_header()
{
    QFrame* header = make_fill(QStringLiteral("kb_save_header"), HEADER_BG);
    header->setFixedHeight(44);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(14, 10, 14, 10);
    row->addWidget(make_label(
        QStringLiteral("kb_save_title"), QStringLiteral("存入知识库"), TEXT_MAIN, panel_font(13, true)));
    return header;
}

// Creates the field widgets that run() and save() use through the member pointers, so it has to
// run in the constructor. The source is a label that can be selected but not edited; save() takes
// its text from source_name_.
QWidget* KbSaveDialog::build_body(const KbFormFields& fields, const QString& reply)
{
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("kb_save_body"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    QFrame* body = make_fill(QStringLiteral("kb_save_fields"), SURFACE);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 8);
    column->setSpacing(0);

    title_ = make_entry(QStringLiteral("kb_title"), fields.title);
    add_field(column, QStringLiteral("标题"), title_);
    scenario_ = make_text(QStringLiteral("kb_scenario"), fields.scenario, 52);
    add_field(column, QStringLiteral("适用场景"), scenario_);
    tags_ = make_entry(QStringLiteral("kb_tags"), fields.tags);
    add_field(column, QStringLiteral("标签（逗号分隔）"), tags_);
    reply_ = make_text(QStringLiteral("kb_reply"), reply, 80);
    add_field(column, QStringLiteral("回复内容"), reply_);
    QLabel* source = make_label(QStringLiteral("kb_source"), source_name_, SOURCE_COLOUR, panel_font(12));
    source->setTextInteractionFlags(Qt::TextSelectableByMouse);
    add_field(column, QStringLiteral("来源"), source, 20);
    // Takes up spare height, so that the fields stay together at the top.
    column->addStretch(1);

    // The body must have its layout before setWidget(), or it would not become visible; the scroll
    // area owns the body from here on.
    scroll->setWidget(body);
    return scroll;
}

QWidget* KbSaveDialog::build_footer()
{
    QFrame* footer = make_fill(QStringLiteral("kb_save_footer"), SURFACE);
    footer->setFixedHeight(56);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(8);
    QPushButton* cancel = make_footer_button(QStringLiteral("kb_cancel"), QStringLiteral("取消"),
        outlined_button_style(BORDER_WEAK, CANCEL_TEXT, HOVER_BG), panel_font(12));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    QPushButton* confirm = make_footer_button(QStringLiteral("kb_save"), QStringLiteral("保存到 Vault"),
        primary_button_style(8), panel_font(12, true));
    // Connected to save() and not to accept(): save() decides whether the form closes, and an
    // empty title has to leave it open.
    connect(confirm, &QPushButton::clicked, this, [this] { save(); });
    row->addWidget(cancel, 1);
    row->addWidget(confirm, 1);
    return footer;
}

std::optional<std::string> KbSaveDialog::run()
{
    show();
    raise();
    activateWindow();
    // The title is the one field that must be filled, so typing starts there.
    title_->setFocus(Qt::OtherFocusReason);
    exec();
    // Only save() sets this, after a successful write, so closing the window gives no path, just
    // as a cancel does.
    return saved_path_;
}

void KbSaveDialog::save()
{
    // The check is on the trimmed title, so a title of spaces alone counts as empty. The other
    // fields may be left blank.
    const std::string title = trimmed(title_->text());
    if (title.empty()) {
        notices_.show_warning(QStringLiteral("标题不能为空"));
        return;
    }
    // The entry is built anew on each attempt, so a retry after an error picks up what was edited
    // in between, and the current date.
    const kb::KBEntry entry { title, trimmed(scenario_->toPlainText()), split_tags(tags_->text()),
        trimmed(reply_->toPlainText()), source_name_.toStdString(),
        clock::now().date().toString(QStringLiteral("yyyy-MM-dd")).toStdString() };
    try {
        // The path function is called inside the try, so its exceptions are handled below as well.
        // If anything throws, the assignment does not happen and saved_path_ stays empty.
        saved_path_ = kb::save_to_vault(entry, vault_path_());
    } catch (const IoError& e) {
        notices_.show_warning(file_error_message(QStringLiteral("写入失败："), e));
        return;
    } catch (const std::filesystem::filesystem_error& e) {
        notices_.show_warning(file_error_message(QStringLiteral("写入失败："), e));
        return;
    } catch (const std::exception& e) {
        // Any other standard exception closes the form through reject(), so run() returns no path.
        // This handler has to stay last: filesystem_error also derives from std::exception and
        // would lose its chance of a retry if this one came first.
        notices_.show_warning(QStringLiteral("保存异常：") + QString::fromUtf8(e.what()));
        reject();
        return;
    }
    accept();
}

}  // namespace quillet::panel
