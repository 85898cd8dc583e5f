#include "panel/shell/menus.h"

#include "panel/draft/draft_view.h"
#include "panel/guides/donation_panel.h"
#include "panel/guides/permission_guide.h"
#include "panel/guides/self_check.h"
#include "panel/look/key_names.h"
#include "panel/phrases/phrase_view.h"
#include "panel/settings/ai_settings.h"
#include "panel/shell/desktop/autostart.h"
#include "panel/shell/panel_app.h"
#include "panel/shell/status/client_status.h"

namespace quillet::panel {

QString shortcut_footer()
{
    // The three-argument arg() fills the markers in one pass, so a key text is never searched for
    // markers itself.
    return QStringLiteral("%1 搜索 · %2 发送自定义 · %3 发送话术 · Esc 清空")
        .arg(command_key_text(QStringLiteral("F")), command_key_text(QStringLiteral("↩")),
            command_key_text(QStringLiteral("1-9")));
}

PopupMenu overflow_menu(PanelApp& app)
{
    PopupMenu menu(app.window());
    const QString density_label = app.settings().density() == QLatin1StringView("comfortable")
        ? QStringLiteral("切换为紧凑布局")
        : QStringLiteral("切换为舒适布局");
    ClientStatus& status = app.status();
    AiSettings& ai_settings = app.ai_settings();
    DonationPanel& donation = app.donation();
    PermissionGuide& guide = app.permission_guide();
    SelfCheck& self_check = app.self_check();
    Autostart& autostart = app.autostart();
    const bool starts_at_login = autostart.enabled();
    menu.add_command(QStringLiteral("刷新状态与 IM 连接"), [&status] { status.refresh_targets_and_status(); })
        .add_separator()
        .add_command(QStringLiteral("AI / 知识库设置…"), [&ai_settings] { ai_settings.show_ai_settings(); })
        .add_command(density_label, [&app] { app.toggle_density(); })
        .add_command(starts_at_login ? QStringLiteral("✓ 开机时启动") : QStringLiteral("开机时启动"),
            [&autostart, on = !starts_at_login] { autostart.set_enabled(on); })
        .add_separator()
        .add_command(QStringLiteral("导出话术库…"), [&app] { app.phrase_view().export_phrases(); })
        .add_command(QStringLiteral("导入话术库…"), [&app] { app.phrase_view().import_phrases(); })
        .add_separator()
        .add_command(QStringLiteral("支持作者…"), [&donation] { donation.show_donation_panel(); })
        .add_separator()
        .add_command(QStringLiteral("权限引导…"), [&guide] { guide.show_permission_guide(); })
        .add_command(QStringLiteral("诊断连接…"), [&self_check] { self_check.run_self_check_async(); })
        .add_footer(shortcut_footer());
    return menu;
}

PopupMenu phrase_manage_menu(PanelApp& app)
{
    PopupMenu menu(app.window());
    PhraseView& phrases = app.phrase_view();
    DraftView& draft = app.draft_view();
    const std::optional<SelectedPhrase> selected = phrases.selected_phrase();
    const CommandState with_selection = selected ? CommandState::normal : CommandState::disabled;
    menu.add_command(QStringLiteral("新建分组"), [&phrases] { phrases.add_group(); })
        .add_command(QStringLiteral("重命名当前分组"), [&phrases] { phrases.rename_group(); })
        .add_command(QStringLiteral("删除当前分组"), [&phrases] { phrases.delete_group(); })
        .add_separator()
        .add_command(
            QStringLiteral("发送选中话术"), [&phrases, selected] { phrases.do_send(selected->phrase); },
            with_selection)
        .add_command(
            QStringLiteral("插入选中到草稿"),
            [&draft, selected] { draft.insert_phrase_to_draft(selected->phrase); }, with_selection)
        .add_command(
            QStringLiteral("编辑选中话术"),
            [&phrases, selected] { phrases.edit_phrase(selected->index, selected->group); }, with_selection)
        .add_separator()
        .add_command(
            QStringLiteral("删除选中话术"), [&phrases] { phrases.delete_phrase(); }, with_selection);
    return menu;
}

}  // namespace quillet::panel
