#include "panel/settings/kb_row.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

#include "ai/ai_reply.h"
#include "kb/search/kb_search.h"
#include "panel/look/fonts.h"
#include "panel/look/styles.h"
#include "panel/settings/kb_rebuild.h"
#include "panel/settings/kb_settings.h"
#include "panel/shell/panel_app.h"

namespace quillet::panel {

namespace {

constexpr QLatin1StringView LOCAL_GREEN { "#389e0d" };

class ClickableRow : public QFrame {
public:
    explicit ClickableRow(std::function<void()> on_click)
        : on_click_(std::move(on_click))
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

std::string config_text(const Json& config, const char* key)
{
    const auto it = config.find(key);
    return it != config.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void style_row(QFrame* row, QLabel* label, const QString& fill, const QString& border, const QString& text,
    const QString& colour)
{
    row->setStyleSheet(QStringLiteral("QFrame#kb_row { background: %1; border: 1px solid %2; border-radius: 8px; }")
                           .arg(fill, border));
    label->setText(text);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;").arg(colour));
}

}  // namespace

QFrame* make_kb_row(std::function<void()> on_click)
{
    auto* row = new ClickableRow(std::move(on_click));
    row->setObjectName(QStringLiteral("kb_row"));
    row->setFixedHeight(26);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 0, 8, 0);
    QLabel* label = make_label(QStringLiteral("kb_label"), QString(), TEXT_WEAK, panel_font(11));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(label);
    style_row(row, label, QStringLiteral("#fafafa"), QString(BORDER_WEAK), QStringLiteral("知识库未启用 · 点击设置"),
        QStringLiteral("#aaa"));
    return row;
}

void update_kb_row(PanelApp& app, QFrame* row)
{
    const Json& config = app.config();
    const std::string mode = effective_kb_mode(config);
    const std::string vault = config_text(config, "kb_vault_path");
    const bool on = mode == ai::KB_MODE_CLOUD || (mode == ai::KB_MODE_LOCAL && !vault.empty());
    row->setVisible(on);
    if (!on)
        return;
    auto* label = row->findChild<QLabel*>(QStringLiteral("kb_label"));
    if (mode == ai::KB_MODE_CLOUD) {
        const QString scope = QString::fromStdString(config_text(config, "kb_scope"));
        style_row(row, label, QString(SURFACE), QString(BORDER),
            QStringLiteral("✓ 云端知识库已启用") + (scope.isEmpty() ? QString() : QStringLiteral(" · ") + scope),
            QString(PRIMARY));
        return;
    }
    const std::string last = vault.substr(vault.find_last_of('/') + 1);
    const QString name = QString::fromStdString(last.empty() ? vault : last);
    const kb::IndexStatus index = kb::index_status(vault);
    if (index.state == kb::IndexStatus::State::Damaged) {
        // A count would hide that searches find nothing until the index is rebuilt.
        style_row(row, label, QString(SURFACE), QString(BORDER),
            QStringLiteral("✕ 知识库索引已损坏 · ") + name + QStringLiteral(" · 点击重建"), QString(REBUILD_FAILED_COLOUR));
        return;
    }
    const bool counted = index.state == kb::IndexStatus::State::Ready;
    const QString count_text = counted ? QStringLiteral("  (%1 条)").arg(index.notes) : QString();
    style_row(row, label, QString(SURFACE), QString(BORDER), QStringLiteral("✓ 知识库已启用 · ") + name + count_text,
        QString(LOCAL_GREEN));
}

void update_kb_row(PanelApp& app)
{
    if (auto* row = app.window()->findChild<QFrame*>(QStringLiteral("kb_row")))
        update_kb_row(app, row);
}

}  // namespace quillet::panel
