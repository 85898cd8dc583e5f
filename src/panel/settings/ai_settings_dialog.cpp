#include "panel/settings/ai_settings_dialog.h"

#include <array>

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "panel/look/fonts.h"
#include "panel/look/palette.h"
#include "panel/notices/file_chooser.h"
#include "panel/notices/topmost.h"
#include "panel/settings/kb_settings.h"
#include "panel/shell/settings.h"

namespace quillet::panel {

namespace {

// The label is UTF-8 text for the button, the value is what selected_mode returns, and the object
// name lets the button be found with findChild.
struct ModeChoice {
    const char* label;
    const char* value;
    const char* object_name;
};

// The selector's labels in order, with the values they store.
constexpr std::array<ModeChoice, 3> MODES { {
    { "关闭", "none", "kb_mode_none" },
    { "本地知识库", "local", "kb_mode_local" },
    { "云端知识库", "cloud", "kb_mode_cloud" },
} };

constexpr int TITLE_INSET = 14;
constexpr int SIDE = 16;
constexpr int LABEL_WIDTH = 72;
constexpr int SEGMENT_WIDTH = 250;
constexpr int FIELD_HEIGHT = 30;
constexpr Shade REBUILD_TEXT { "#555", "#B4B9C1" };
constexpr Shade CANCEL_TEXT { "#666", "#A8AEB7" };
constexpr Shade STATUS_GREY { "#888", "#959BA5" };
// Used both when the button is made and when set_rebuilding puts its text back, so the two cannot
// drift apart.
const QString REBUILD_LABEL = QStringLiteral("重建索引");

QLabel* row_label(const QString& text)
{
    QLabel* label = make_label(QString(), text, TEXT_MAIN, panel_font(12));
    label->setFixedWidth(LABEL_WIDTH);
    return label;
}

QLineEdit* make_field(const QString& object_name)
{
    // Made without a parent; the layout of the row that takes the field in gives it one, and the
    // row then owns it.
    auto* field = new QLineEdit;
    field->setObjectName(object_name);
    field->setFixedHeight(FIELD_HEIGHT);
    field->setFont(panel_font(11));
    field->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3;"
                                        " border-radius: 10px; padding: 0px 8px; }")
                             .arg(SURFACE, TEXT_MAIN, BORDER));
    return field;
}

// A row of `widgets` left to right, the `stretch`-th one taking the free width.
QWidget* make_row(std::initializer_list<QWidget*> widgets, QWidget* stretch)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // The stretch widget is recognised by its pointer, so it must also be in the list; otherwise
    // no widget is given the free width.
    for (QWidget* widget : widgets)
        layout->addWidget(widget, widget == stretch ? 1 : 0);
    return row;
}

}  // namespace

AiSettingsDialog::AiSettingsDialog(QWidget* root, const Settings& settings)
    : DialogFrame(root, QStringLiteral("AI 知识库设置"), AI_SETTINGS_SIZE)
{
    setObjectName(QStringLiteral("ai_settings"));
    setAttribute(Qt::WA_DeleteOnClose);
    pause_topmost_while_open(root->window(), this);
    findChild<QFrame*>(QStringLiteral("dialog_header"))->layout()->setContentsMargins(TITLE_INSET, 0, 0, 0);

    build_mode_row();
    build_vault_row();
    build_scope_row();
    status_ = make_label(QStringLiteral("kb_status"), QString(), STATUS_GREY, panel_font(11));
    status_->setFixedHeight(18);
    add_inset(body(), status_, SIDE, 0, SIDE, 2);
    build_footer();

    vault_field_->setText(QString::fromStdString(settings.kb_vault_path()));
    scope_field_->setText(QString::fromStdString(settings.kb_scope()));
    select_mode(effective_kb_mode(settings));
}

void AiSettingsDialog::build_mode_row()
{
    auto* segment = new QFrame;
    segment->setObjectName(QStringLiteral("kb_mode_segment"));
    segment->setFixedWidth(SEGMENT_WIDTH);
    segment->setStyleSheet(QStringLiteral("QFrame#kb_mode_segment { background: %1; border-radius: 8px; }"
                                          " QPushButton { background: transparent; color: %2; border: none;"
                                          " border-radius: 6px; padding: 0px; }"
                                          " QPushButton:checked { background: %3; color: %4; }")
                               .arg(PILL_BG, TEXT_SUB, SURFACE, PRIMARY));
    auto* layout = new QHBoxLayout(segment);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    modes_ = new QButtonGroup(this);
    modes_->setExclusive(true);
    for (std::size_t i = 0; i < MODES.size(); ++i) {
        auto* button = new QPushButton(QString::fromUtf8(MODES[i].label));
        button->setObjectName(QString::fromLatin1(MODES[i].object_name));
        button->setCheckable(true);
        button->setFocusPolicy(Qt::TabFocus);
        button->setFont(panel_font(11));
        button->setFixedHeight(26);
        layout->addWidget(button, 1);
        modes_->addButton(button, static_cast<int>(i));
    }
    connect(modes_, &QButtonGroup::idClicked, this, &AiSettingsDialog::show_rows_for_mode);

    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(row_label(QStringLiteral("知识库模式")));
    line->addStretch(1);
    line->addWidget(segment);
    add_inset(body(), row, SIDE, 14, SIDE, 8);
}

void AiSettingsDialog::build_vault_row()
{
    vault_field_ = make_field(QStringLiteral("kb_vault_field"));
    vault_field_->setReadOnly(true);
    set_spoken(vault_field_, QStringLiteral("Vault 路径"));
    QPushButton* browse = make_button(QStringLiteral("浏览…"),
        outlined_button_style(BORDER, PRIMARY, ACCENT_SOFT), panel_font(11), QSize(60, FIELD_HEIGHT));
    browse->setObjectName(QStringLiteral("kb_browse"));
    connect(browse, &QPushButton::clicked, this, &AiSettingsDialog::browse_vault);
    vault_row_ = make_row({ row_label(QStringLiteral("Vault 路径")), vault_field_, browse }, vault_field_);
    vault_row_->setObjectName(QStringLiteral("kb_vault_row"));
    add_inset(body(), vault_row_, SIDE, 0, SIDE, 6);
}

void AiSettingsDialog::build_scope_row()
{
    scope_field_ = make_field(QStringLiteral("kb_scope_field"));
    scope_field_->setPlaceholderText(QStringLiteral("可选：服务名/模块名，提升查询精度"));
    set_spoken(scope_field_, QStringLiteral("查询范围"));
    scope_row_ = make_row({ row_label(QStringLiteral("查询范围")), scope_field_ }, scope_field_);
    scope_row_->setObjectName(QStringLiteral("kb_scope_row"));
    add_inset(body(), scope_row_, SIDE, 0, SIDE, 6);
}

void AiSettingsDialog::build_footer()
{
    body()->addStretch(1);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(SIDE, 4, SIDE, 14);
    row->setSpacing(4);
    const QSize height(0, 32);
    QPushButton* rebuild = make_button(
        REBUILD_LABEL, outlined_button_style(BORDER_WEAK, REBUILD_TEXT, HOVER_BG), panel_font(12), height);
    rebuild->setObjectName(QStringLiteral("kb_rebuild"));
    connect(rebuild, &QPushButton::clicked, this, &AiSettingsDialog::rebuild_requested);
    QPushButton* cancel = make_button(QStringLiteral("取消"),
        outlined_button_style(BORDER_WEAK, CANCEL_TEXT, HOVER_BG), panel_font(12), height);
    cancel->setObjectName(QStringLiteral("kb_cancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    QPushButton* save
        = make_button(QStringLiteral("保存"), primary_button_style(), panel_font(12, true), height);
    save->setObjectName(QStringLiteral("kb_save"));
    connect(save, &QPushButton::clicked, this, &AiSettingsDialog::accept);
    buttons_ = { rebuild, cancel, save };
    for (QPushButton* button : buttons_) {
        button->setMinimumWidth(0);
        button->setMaximumWidth(QWIDGETSIZE_MAX);
        row->addWidget(button, 1);
    }
    body()->addLayout(row);
}

std::string AiSettingsDialog::selected_mode() const
{
    // checkedId is -1 while no button is checked, and that case counts as "none", the first mode.
    const int id = modes_->checkedId();
    return id >= 0 ? MODES[static_cast<std::size_t>(id)].value : MODES[0].value;
}

void AiSettingsDialog::select_mode(const std::string& mode)
{
    // A stored value outside the three shows as "关闭".
    int id = 0;
    for (std::size_t i = 0; i < MODES.size(); ++i)
        if (mode == MODES[i].value)
            id = static_cast<int>(i);
    // The exclusive group unchecks the previous button, but no idClicked follows, so the rows have
    // to be updated by hand.
    modes_->button(id)->setChecked(true);
    show_rows_for_mode();
}

QString AiSettingsDialog::vault_text() const
{
    return vault_field_->text();
}

QString AiSettingsDialog::scope_text() const
{
    return scope_field_->text();
}

void AiSettingsDialog::set_rebuilding(bool rebuilding)
{
    for (QPushButton* button : buttons_)
        button->setEnabled(!rebuilding);
    buttons_.front()->setText(rebuilding ? QStringLiteral("重建中…") : REBUILD_LABEL);
}

void AiSettingsDialog::set_status(const QString& text, QLatin1StringView colour)
{
    // The style sheet is replaced as a whole on each call, so the transparent background is stated
    // again along with the colour.
    status_->setText(text);
    status_->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour));
}

void AiSettingsDialog::accept()
{
    // Return must not save over a rebuild that the disabled buttons hold back.
    if (buttons_.back()->isEnabled())
        Q_EMIT save_requested();
}

void AiSettingsDialog::browse_vault()
{
    // An empty result leaves the field as it was. A chosen folder goes into the field alone and
    // reaches the configuration no earlier than a save.
    if (const auto folder = choose_folder(this, QStringLiteral("选择 Obsidian Vault 文件夹")))
        vault_field_->setText(*folder);
}

void AiSettingsDialog::show_rows_for_mode()
{
    // At most one row is visible: "none" hides both, "local" shows the vault and "cloud" the
    // scope. Hiding keeps the text, so vault_text still returns the path in cloud mode, and
    // switching back finds it unchanged. The indexes 1 and 2 tie this to the order of MODES.
    const std::string mode = selected_mode();
    vault_row_->setVisible(mode == MODES[1].value);
    scope_row_->setVisible(mode == MODES[2].value);
}

}  // namespace quillet::panel
