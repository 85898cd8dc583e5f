// The draft view's knowledge capture: the AI proposes a title, scenario and tags for the draft
// on a worker, then the form lets the agent correct them and writes the note into the vault.
#include <filesystem>

#include "panel/draft/ai_workers.h"
#include "panel/draft/draft_view.h"
#include "panel/draft/kb_save_dialog.h"
#include "panel/notices/notices.h"
#include "panel/notices/topmost.h"
#include "panel/shell/settings.h"
#include "panel/shell/status/client_status.h"
#include "runner/ai_reply_config.h"

namespace quillet::panel {

void DraftView::ai_kb_capture_async()
{
    // Only the folder matters, not the knowledge mode: capture works in every mode.
    if (settings_.kb_vault_path().empty()) {
        notices_.show_warning(QStringLiteral("请先在设置中配置知识库路径"));
        return;
    }
    const QString reply = ai_get_reply();
    if (reply.isEmpty() || ai_kb_capturing_)
        return;
    ai_kb_capturing_ = true;
    runner::AIReplyConfig settings;  // no knowledge base: the extraction reads only the chat and reply
    extract_kb_entry_async(this, ai_messages_, reply, std::move(settings),
        [this, reply](std::optional<Json> entry) { ai_kb_capture_done(entry, reply); });
}

void DraftView::ai_kb_capture_done(const std::optional<Json>& entry, const QString& reply)
{
    // Cleared before the form opens, so that another capture can start once it closes.
    ai_kb_capturing_ = false;
    const auto& client = status_.current_client();
    const QString source = client ? QString::fromStdString(client->display_name) : QStringLiteral("未知来源");
    show_kb_save_dialog(entry, reply, source);
}

void DraftView::show_kb_save_dialog(
    const std::optional<Json>& entry, const QString& reply, const QString& source_name)
{
    std::optional<std::string> saved;
    {
        const TopmostPause pause(window());
        KbSaveDialog form(window(), form_fields_from(entry), reply, source_name,
            [this] { return settings_.kb_vault_path(); });
        saved = form.run();
    }
    if (saved) {
        const QString name = QString::fromStdString(std::filesystem::path(*saved).filename().string());
        notices_.show_toast(QStringLiteral("已存入知识库：") + name);
    }
}

}  // namespace quillet::panel
