#include "panel/guides/permission_guide_window.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "panel/look/fonts.h"
#include "panel/look/palette.h"

namespace quillet::panel {

namespace {

constexpr Shade CARD_OUTLINE { "#e5e8ee", "#383C44" };
constexpr Shade GRANTED_OUTLINE { "#cfd4dc", "#4A5059" };
constexpr Shade READY { "#34C759", "#30D158" };
constexpr Shade READY_HOVER { "#28a745", "#5BE07A" };

QLabel* wrapped(const QString& name, const QString& text, int wrap)
{
    // The fixed width settles where the text wraps, so the label's height depends on its text and
    // font alone.
    QLabel* label = make_label(name, text, TEXT_SUB, panel_font(11));
    label->setWordWrap(true);
    label->setFixedWidth(wrap);
    return label;
}

ButtonStyle granted_button_style()
{
    ButtonStyle style;
    style.text = QColor(TEXT_WEAK);
    // disabled_outline stays unset, so PanelButton goes on painting this outline while the button
    // is disabled.
    style.outline = QColor(GRANTED_OUTLINE);
    // The button is disabled once its step is granted: it keeps this look.
    style.disabled_text = style.text;
    return style;
}

}  // namespace

PermissionGuideWindow::PermissionGuideWindow(QWidget* parent, const std::vector<PermissionStep>& steps)
    : DialogFrame(parent, QStringLiteral("权限设置"), PERMISSION_GUIDE_SIZE)
{
    setObjectName(QStringLiteral("permission_guide"));
    setWindowTitle(QStringLiteral("权限引导"));
    // This window's title sits a little further in than the small dialogs'.
    findChild<QFrame*>(QStringLiteral("dialog_header"))->layout()->setContentsMargins(14, 0, 0, 0);
    QPushButton* close = make_button(
        QStringLiteral("✕"), flat_button_style(TEXT_SUB, PILL_HOVER), system_font(14), QSize(32, 32));
    close->setObjectName(QStringLiteral("dialog_close"));
    set_spoken(close, QStringLiteral("关闭"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    add_to_header(close, 8);

    QFrame* content = make_fill(QStringLiteral("permission_body"), APP_BG);
    body()->addWidget(content, 1);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    add_inset(column,
        wrapped(QStringLiteral("permission_note"),
            QStringLiteral("开启以下权限即可使用。授予后会自动打勾，无需重启。"), 440),
        18, 16, 0, 12);
    for (const PermissionStep& step : steps)
        add_inset(column, make_card(step), 18, 0, 18, 10);

    footer_ = make_button(QStringLiteral("完成"), primary_button_style(), panel_font(12, true),
        QSize(PERMISSION_GUIDE_SIZE.width() - 2 * 18, 36));
    footer_->setObjectName(QStringLiteral("permission_footer"));
    connect(footer_, &QPushButton::clicked, this, &QDialog::accept);
    add_inset(column, footer_, 18, 4, 18, 16);
    column->addStretch(1);
}

QWidget* PermissionGuideWindow::make_card(const PermissionStep& step)
{
    // Made without a parent: the card gets one when add_inset puts it into the window's column.
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("permission_card"));
    // The selector names the card by its object name because QLabel is a QFrame too: a plain
    // QFrame rule would also draw the border around the labels inside.
    card->setStyleSheet(QStringLiteral(
        "QFrame#permission_card { background: %1; border: 1px solid %2; border-radius: 10px; }")
                            .arg(SURFACE, CARD_OUTLINE));
    auto* lines = new QVBoxLayout(card);
    lines->setContentsMargins(0, 12, 0, 12);
    lines->setSpacing(0);

    QLabel* mark = make_label(
        QStringLiteral("permission_mark"), QStringLiteral("○"), TEXT_WEAK, system_font(15, true));
    // One width for both marks, so that the title does not shift when "○" becomes "✓".
    mark->setFixedWidth(18);
    const QString title = step.required ? step.title : step.title + QStringLiteral("（可选）");
    PanelButton* button
        = make_button(QStringLiteral("去开启"), primary_button_style(), panel_font(11, true), QSize(72, 28));
    button->setObjectName(QStringLiteral("permission_button"));
    // The handler holds its own copy of the key, since `step` is a reference into the caller's
    // vector, which need not outlive the constructor.
    const QString key = QString::fromStdString(step.key);
    connect(button, &QPushButton::clicked, this, [this, key] { Q_EMIT step_chosen(key); });

    auto* top = new QHBoxLayout;
    top->setContentsMargins(14, 0, 14, 2);
    top->setSpacing(6);
    top->addWidget(mark);
    top->addWidget(make_label(QStringLiteral("permission_title"), title, TEXT_MAIN, panel_font(13, true)));
    top->addStretch(1);
    top->addWidget(button);
    lines->addLayout(top);
    // The left inset lines the reason up with the title above: 14 of margin + 18 of mark + 6 of
    // spacing = 38.
    add_inset(lines, wrapped(QStringLiteral("permission_reason"), step.reason, 420), 38, 0, 14, 0);

    // Steps need distinct keys: a second card with the same key would replace the first one's
    // entry, and only the later card would follow show_step_state.
    rows_[step.key] = { mark, button };
    return card;
}

void PermissionGuideWindow::show_step_state(const std::string& key, bool granted)
{
    const auto row = rows_.find(key);
    // A key with no card is ignored.
    if (row == rows_.end())
        return;
    auto [mark, button] = row->second;
    mark->setText(granted ? QStringLiteral("✓") : QStringLiteral("○"));
    set_text_colour(mark, QColor(granted ? DOT_OK : TEXT_WEAK));
    button->setText(granted ? QStringLiteral("已开启") : QStringLiteral("去开启"));
    // Text, enabled state and style change together: the granted style is meant for a disabled
    // button, and a step that loses its permission gets all three back.
    button->setEnabled(!granted);
    button->set_style(granted ? granted_button_style() : primary_button_style());
}

void PermissionGuideWindow::show_footer_state(bool ready)
{
    set_label(footer_, ready ? QStringLiteral("开始使用 ✓") : QStringLiteral("完成"));
    footer_->set_style(ready ? primary_button_style(8, READY, READY_HOVER) : primary_button_style());
}

}  // namespace quillet::panel
