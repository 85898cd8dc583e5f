#include "panel/settings/ai_settings.h"

#include <filesystem>
#include <system_error>

#include <QPointer>

#include "ai/ai_reply.h"
#include "common/text.h"
#include "panel/notices/notices.h"
#include "panel/settings/ai_settings_dialog.h"
#include "panel/settings/kb_rebuild.h"
#include "panel/settings/kb_row.h"
#include "panel/settings/kb_settings.h"
#include "panel/shell/settings.h"

namespace quillet::panel {

namespace {

constexpr int STATUS_ERROR_CHARS = 40;
constexpr Shade STATUS_GREY { "#888", "#959BA5" };
const QString NO_VAULT = QStringLiteral("请先选择 Obsidian Vault 路径");

KbSettings chosen_settings(const AiSettingsDialog& dialog)
{
    return { dialog.selected_mode(), normalised_vault_path(dialog.vault_text()),
        text::trim(dialog.scope_text().toStdString()) };
}

}  // namespace

AiSettings::AiSettings(QWidget* root, Settings& settings, Notices& notices)
    : root_(root)
    , settings_(settings)
    , notices_(notices)
{
}

// Stores the dialog's settings in memory and in the file; false when the file could not be
// written, with `error` saying why. The settings in memory keep them either way.
bool AiSettings::store_and_save(const KbSettings& chosen, QString& error)
{
    if (!settings_.save(kb_settings_keys(chosen), &error))
        return false;
    settings_.reload();
    update_kb_row(root_, settings_);
    return true;
}

void AiSettings::save(AiSettingsDialog* dialog)
{
    const KbSettings settings = chosen_settings(*dialog);
    const bool local = settings.mode == ai::KB_MODE_LOCAL;
    if (local && settings.vault_path.empty()) {
        notices_.show_warning(NO_VAULT);
        return;
    }
    std::error_code ec;
    if (local && !std::filesystem::is_directory(settings.vault_path, ec)) {
        notices_.show_warning(
            QStringLiteral("路径不存在或不是目录：\n") + QString::fromStdString(settings.vault_path));
        return;
    }
    const std::string previous = settings_.kb_vault_path();
    QString error;
    if (!store_and_save(settings, error)) {
        notices_.show_warning(QStringLiteral("保存失败：") + error);
        return;
    }
    const bool rebuild = local && (settings.vault_path != previous || !vault_is_indexed(settings.vault_path));
    dialog->done(QDialog::Accepted);
    if (rebuild)
        rebuild_with_progress(root_, notices_, settings_, settings.vault_path);
}

void AiSettings::rebuild(AiSettingsDialog* dialog)
{
    const KbSettings settings = chosen_settings(*dialog);
    if (settings.vault_path.empty()) {
        notices_.show_warning(NO_VAULT);
        return;
    }
    // A failed save does not stop the rebuild; the panel keeps the new settings in memory.
    QString ignored;
    store_and_save(settings, ignored);
    dialog->set_rebuilding(true);
    dialog->set_status(QStringLiteral("正在建立知识库索引…"), STATUS_GREY);
    rebuild_async(root_, settings.vault_path,
        [this, guard = QPointer<AiSettingsDialog>(dialog)](const RebuildOutcome& outcome) {
            if (guard) {
                guard->set_rebuilding(false);
                if (outcome.error)
                    guard->set_status(
                        rebuild_failure_text(*outcome.error, STATUS_ERROR_CHARS), REBUILD_FAILED_COLOUR);
                else
                    guard->set_status(
                        QStringLiteral("✓ 完成，已索引 %1 个文件").arg(outcome.count), REBUILD_DONE_COLOUR);
            }
            update_kb_row(root_, settings_);
        });
}

void AiSettings::show_ai_settings()
{
    for (auto* open : root_->findChildren<AiSettingsDialog*>()) {
        if (open->isVisible()) {
            open->raise();
            open->activateWindow();
            return;
        }
    }
    auto* dialog = new AiSettingsDialog(root_, settings_);
    QObject::connect(dialog, &AiSettingsDialog::save_requested, dialog, [this, dialog] { save(dialog); });
    QObject::connect(
        dialog, &AiSettingsDialog::rebuild_requested, dialog, [this, dialog] { rebuild(dialog); });
    notices_.center_on_root(dialog, AI_SETTINGS_SIZE.width(), AI_SETTINGS_SIZE.height());
    dialog->raise();
    dialog->activateWindow();
}

}  // namespace quillet::panel
