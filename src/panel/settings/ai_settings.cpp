#include "panel/settings/ai_settings.h"

#include <exception>
#include <filesystem>
#include <system_error>

#include <QPointer>

#include "ai/ai_reply.h"
#include "common/config.h"
#include "common/text.h"
#include "panel/settings/ai_settings_dialog.h"
#include "panel/settings/kb_rebuild.h"
#include "panel/settings/kb_row.h"
#include "panel/settings/kb_settings.h"
#include "panel/shell/panel_app.h"

namespace quillet::panel {

namespace {

constexpr int STATUS_ERROR_CHARS = 40;
constexpr QLatin1StringView STATUS_GREY { "#888" };
const QString NO_VAULT = QStringLiteral("请先选择 Obsidian Vault 路径");

KbSettings chosen_settings(const AiSettingsDialog& dialog)
{
    return { dialog.selected_mode(), normalised_vault_path(dialog.vault_text()),
        text::trim(dialog.scope_text().toStdString()) };
}

// Stores the settings in the configuration and its file; false when the file could not be
// written, with `error` saying why. The in-memory configuration keeps them either way.
bool store_and_save(PanelApp& app, const KbSettings& settings, QString& error)
{
    const Json keys = store_kb_settings(app.config(), settings);
    try {
        config::save_config(keys);
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
        return false;
    }
    app.config() = config::load_config();
    update_kb_row(app);
    return true;
}

void save(PanelApp& app, AiSettingsDialog* dialog)
{
    const KbSettings settings = chosen_settings(*dialog);
    const bool local = settings.mode == ai::KB_MODE_LOCAL;
    if (local && settings.vault_path.empty()) {
        app.notices().show_warning(NO_VAULT);
        return;
    }
    std::error_code ec;
    if (local && !std::filesystem::is_directory(settings.vault_path, ec)) {
        app.notices().show_warning(
            QStringLiteral("路径不存在或不是目录：\n") + QString::fromStdString(settings.vault_path));
        return;
    }
    const auto stored = app.config().find("kb_vault_path");
    const std::string previous
        = stored != app.config().end() && stored->is_string() ? stored->get<std::string>() : std::string();
    QString error;
    if (!store_and_save(app, settings, error)) {
        app.notices().show_warning(QStringLiteral("保存失败：") + error);
        return;
    }
    const bool rebuild = local && (settings.vault_path != previous || !vault_is_indexed(settings.vault_path));
    dialog->done(QDialog::Accepted);
    if (rebuild)
        rebuild_with_progress(app, settings.vault_path);
}

void rebuild(PanelApp& app, AiSettingsDialog* dialog)
{
    const KbSettings settings = chosen_settings(*dialog);
    if (settings.vault_path.empty()) {
        app.notices().show_warning(NO_VAULT);
        return;
    }
    // A failed save does not stop the rebuild; the panel keeps the new settings in memory.
    QString ignored;
    store_and_save(app, settings, ignored);
    dialog->set_rebuilding(true);
    dialog->set_status(QStringLiteral("正在建立知识库索引…"), STATUS_GREY);
    rebuild_async(app.window(), settings.vault_path,
        [&app, guard = QPointer<AiSettingsDialog>(dialog)](const RebuildOutcome& outcome) {
            if (guard) {
                guard->set_rebuilding(false);
                if (outcome.error)
                    guard->set_status(
                        rebuild_failure_text(*outcome.error, STATUS_ERROR_CHARS), REBUILD_FAILED_COLOUR);
                else
                    guard->set_status(
                        QStringLiteral("✓ 完成，已索引 %1 个文件").arg(outcome.count), REBUILD_DONE_COLOUR);
            }
            update_kb_row(app);
        });
}

}  // namespace

void show_ai_settings(PanelApp& app)
{
    QWidget* root = app.window();
    for (auto* open : root->findChildren<AiSettingsDialog*>()) {
        if (open->isVisible()) {
            open->raise();
            open->activateWindow();
            return;
        }
    }
    auto* dialog = new AiSettingsDialog(root, app.config());
    QObject::connect(
        dialog, &AiSettingsDialog::save_requested, dialog, [&app, dialog] { save(app, dialog); });
    QObject::connect(
        dialog, &AiSettingsDialog::rebuild_requested, dialog, [&app, dialog] { rebuild(app, dialog); });
    app.notices().center_on_root(dialog, AI_SETTINGS_SIZE.width(), AI_SETTINGS_SIZE.height());
    dialog->raise();
    dialog->activateWindow();
}

}  // namespace quillet::panel
