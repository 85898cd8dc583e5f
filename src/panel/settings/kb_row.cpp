#include "panel/settings/kb_row.h"

#include <optional>
#include <string>

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVariant>

#include "ai/ai_reply.h"
#include "kb/search/kb_search.h"
#include "panel/look/fonts.h"
#include "panel/look/outlined_frame.h"
#include "panel/look/styles.h"
#include "panel/settings/kb_rebuild.h"
#include "panel/settings/kb_settings.h"
#include "panel/shell/background.h"
#include "panel/shell/settings.h"

namespace quillet::panel {

namespace {

constexpr Shade LOCAL_GREEN { "#389e0d", "#73D13D" };
constexpr Shade OFF_GROUND { "#fafafa", "#1E2024" };  // the row of a knowledge base not in use
constexpr Shade OFF_TEXT { "#aaa", "#959BA5" };

class ClickableRow : public OutlinedFrame {
public:
    explicit ClickableRow(std::function<void()> on_click)
        : OutlinedFrame(QColor(SURFACE), QColor(BORDER), 8)
        , on_click_(std::move(on_click))
    {
    }

protected:
    // The label lets presses through, so a click anywhere on the row lands here.
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            on_click_();
    }

private:
    std::function<void()> on_click_;
};

void style_row(OutlinedFrame* row, const QString& fill, const QString& border, const QString& text,
    const QString& colour)
{
    auto* label = row->findChild<QLabel*>(QStringLiteral("kb_label"));
    row->set_colours(QColor(fill), QColor(border));
    label->setText(text);
    set_text_colour(label, QColor(colour));
}

// The row of a local vault for its index: the note count when it is ready, a warning when it
// is damaged (a count would hide that searches find nothing until it is rebuilt), else the name.
void show_local_row(OutlinedFrame* row, const std::string& vault, const kb::IndexStatus& index)
{
    const std::string last = vault.substr(vault.find_last_of('/') + 1);
    const QString name = QString::fromStdString(last.empty() ? vault : last);
    if (index.state == kb::IndexStatus::State::Damaged) {
        style_row(row, QString(SURFACE), QString(BORDER),
            QStringLiteral("✕ 知识库索引已损坏 · ") + name + QStringLiteral(" · 点击重建"),
            QString(REBUILD_FAILED_COLOUR));
        return;
    }
    const bool counted = index.state == kb::IndexStatus::State::Ready;
    const QString count_text = counted ? QStringLiteral("  (%1 条)").arg(index.notes) : QString();
    style_row(row, QString(SURFACE), QString(BORDER), QStringLiteral("✓ 知识库已启用 · ") + name + count_text,
        QString(LOCAL_GREEN));
}

// Counts the times the row was set, so that an index read in the background that comes back
// after a newer setting is dropped.
constexpr const char* SHOWN_PROPERTY = "kb_row_shown";

// Shows or hides the row and styles it from the configuration alone. Returns the local vault
// whose index decides its look (show_local_row), or nothing when the row is complete.
std::optional<std::string> show_kb_row_but_index(const Settings& settings, OutlinedFrame* row)
{
    row->setProperty(SHOWN_PROPERTY, row->property(SHOWN_PROPERTY).toInt() + 1);
    const std::string mode = effective_kb_mode(settings);
    const std::string vault = settings.kb_vault_path();
    const bool on = mode == ai::KB_MODE_CLOUD || (mode == ai::KB_MODE_LOCAL && !vault.empty());
    row->setVisible(on);
    if (!on)
        return std::nullopt;
    if (mode == ai::KB_MODE_CLOUD) {
        const QString scope = QString::fromStdString(settings.kb_scope());
        style_row(row, QString(SURFACE), QString(BORDER),
            QStringLiteral("✓ 云端知识库已启用")
                + (scope.isEmpty() ? QString() : QStringLiteral(" · ") + scope),
            QString(PRIMARY));
        return std::nullopt;
    }
    return vault;
}

}  // namespace

OutlinedFrame* make_kb_row(std::function<void()> on_click)
{
    auto* row = new ClickableRow(std::move(on_click));
    row->setObjectName(QStringLiteral("kb_row"));
    row->setFixedHeight(26);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 0, 8, 0);
    QLabel* label = make_label(QStringLiteral("kb_label"), QString(), TEXT_WEAK, panel_font(11));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(label);
    style_row(row, QString(OFF_GROUND), QString(BORDER_WEAK), QStringLiteral("知识库未启用 · 点击设置"),
        QString(OFF_TEXT));
    return row;
}

void update_kb_row(const Settings& settings, OutlinedFrame* row)
{
    if (const std::optional<std::string> vault = show_kb_row_but_index(settings, row))
        show_local_row(row, *vault, kb::index_status(*vault));
}

void update_kb_row_in_background(const Settings& settings, OutlinedFrame* row)
{
    const std::optional<std::string> vault = show_kb_row_but_index(settings, row);
    if (!vault)
        return;
    // Until the index is read the row looks as it does without one: the vault's name alone.
    show_local_row(row, *vault, kb::IndexStatus { kb::IndexStatus::State::Missing });
    const QVariant shown = row->property(SHOWN_PROPERTY);
    run_in_background(row, [row, vault = *vault, shown]() -> Delivery {
        const kb::IndexStatus index = kb::index_status(vault);
        return [row, vault, shown, index] {
            // A row set again meanwhile (new settings, a rebuild) shows the newer state.
            if (row->property(SHOWN_PROPERTY) == shown)
                show_local_row(row, vault, index);
        };
    });
}

void update_kb_row(QWidget* root, const Settings& settings)
{
    if (auto* row = root->findChild<OutlinedFrame*>(QStringLiteral("kb_row")))
        update_kb_row(settings, row);
}

}  // namespace quillet::panel
