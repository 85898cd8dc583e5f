#include "panel/draft/refine_toolbar.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ai/prompts.h"
#include "panel/look/fonts.h"
#include "panel/look/outlined_frame.h"
#include "panel/look/palette.h"
#include "panel/look/styles.h"

namespace quillet::panel {

namespace {

QPushButton* outlined(
    const QString& name, const QString& label, QLatin1StringView text, QLatin1StringView hover, QSize size)
{
    QPushButton* button
        = make_button(label, outlined_button_style(BORDER, text, hover), panel_font(11), size);
    button->setObjectName(name);
    return button;
}

}  // namespace

RefineToolbar::RefineToolbar(std::function<void(const QString&)> refine, std::function<void()> custom,
    std::function<void()> undo, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("refine_toolbar"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 0, 12, 0);
    column->setSpacing(0);

    auto* presets = new QHBoxLayout;
    presets->setContentsMargins(0, 0, 0, 4);
    presets->setSpacing(6);
    // In the order of REFINE_PRESETS: formal, shorter, rephrase.
    const char* const labels[] = { "更正式", "更简短", "换个说法" };
    for (std::size_t i = 0; i < ai::REFINE_PRESETS.size(); ++i) {
        const auto& preset = ai::REFINE_PRESETS[i];
        QPushButton* button = outlined(QStringLiteral("refine_")
                + QString::fromUtf8(preset.key.data(), static_cast<qsizetype>(preset.key.size())),
            QString::fromUtf8(labels[i]), PRIMARY, ACCENT_SOFT, QSize(0, 28));
        button->setMinimumWidth(0);
        button->setMaximumWidth(QWIDGETSIZE_MAX);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        const QString instruction
            = QString::fromUtf8(preset.instruction.data(), static_cast<qsizetype>(preset.instruction.size()));
        connect(button, &QPushButton::clicked, this, [refine, instruction] { refine(instruction); });
        presets->addWidget(button, 1);
        refine_buttons_.push_back(button);
    }
    undo_button_ = outlined(
        QStringLiteral("undo_button"), QStringLiteral("撤销"), TEXT_SUB, PILL_HOVER, QSize(44, 28));
    connect(undo_button_, &QPushButton::clicked, this, [undo] { undo(); });
    presets->addWidget(undo_button_);
    column->addLayout(presets);

    auto* custom_row = new QHBoxLayout;
    custom_row->setContentsMargins(0, 0, 0, 8);
    custom_row->setSpacing(4);
    custom_entry_ = new QLineEdit;
    custom_entry_->setObjectName(QStringLiteral("refine_custom_entry"));
    set_spoken(custom_entry_, QStringLiteral("自定义修改要求"));
    custom_entry_->setFont(panel_font(11));
    custom_entry_->setPlaceholderText(QStringLiteral("自定义修改要求，如：加上歉意、更口语化…"));
    custom_entry_->setFrame(false);
    OutlinedFrame* entry_frame = enclose(custom_entry_, QColor(BORDER), 8, QMargins(6, 0, 6, 0));
    entry_frame->setFixedHeight(28);
    connect(custom_entry_, &QLineEdit::returnPressed, this, [custom] { custom(); });
    custom_row->addWidget(entry_frame, 1);
    QPushButton* apply = outlined(
        QStringLiteral("refine_apply"), QStringLiteral("应用"), PRIMARY, ACCENT_SOFT, QSize(52, 28));
    connect(apply, &QPushButton::clicked, this, [custom] { custom(); });
    custom_row->addWidget(apply);
    refine_buttons_.push_back(apply);
    column->addLayout(custom_row);
}

void RefineToolbar::set_refine_enabled(bool enabled)
{
    for (QPushButton* button : refine_buttons_)
        button->setEnabled(enabled);
}

// A hidden button takes no room in the layout, so the presets widen when undo disappears and
// shrink when it returns.
void RefineToolbar::set_undo_visible(bool visible)
{
    undo_button_->setVisible(visible);
}

// The text exactly as typed, untrimmed; it may be empty or blank.
QString RefineToolbar::custom_text() const
{
    return custom_entry_->text();
}

void RefineToolbar::clear_custom_text()
{
    custom_entry_->clear();
}

}  // namespace quillet::panel
