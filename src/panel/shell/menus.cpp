/*
 * Builds the popup menus from the panel's present state and hands them back for the caller to
 * show. Each entry pairs a label with a lambda that calls a PanelApp method, so the work itself is
 * done elsewhere. Labels and enabled states are read during building and do not follow later
 * changes. The lambdas hold the PanelApp by reference, so it must outlive the menu.
 */
#include "panel/shell/menus.h"

#include "panel/look/key_names.h"
#include "panel/phrases/phrase_view.h"
#include "panel/shell/panel_app.h"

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
    // The label names the layout the entry leads to, not the present one. Any value but
    // "comfortable" offers the comfortable layout, which is also what toggle_density() then sets.
    const QString density_label = app.density() == QLatin1StringView("comfortable")
        ? QStringLiteral("切换为紧凑布局")
        : QStringLiteral("切换为舒适布局");
    menu.add_command(QStringLiteral("刷新状态与 IM 连接"), [&app] { app.refresh_targets_and_status(); })
        .add_separator()
        .add_command(QStringLiteral("AI / 知识库设置…"), [&app] { app.show_ai_settings(); })
        .add_command(density_label, [&app] { app.toggle_density(); })
        .add_separator()
        .add_command(QStringLiteral("导出话术库…"), [&app] { app.export_phrases(); })
        .add_command(QStringLiteral("导入话术库…"), [&app] { app.import_phrases(); })
        .add_separator()
        .add_command(QStringLiteral("支持作者…"), [&app] { app.show_donation_panel(); })
        .add_separator()
        .add_command(QStringLiteral("权限引导…"), [&app] { app.show_permission_guide(); })
        .add_command(QStringLiteral("诊断连接…"), [&app] { app.run_self_check_async(); })
        .add_footer(shortcut_footer());
    return menu;
}

PopupMenu phrase_manage_menu(PanelApp& app)
{
    PopupMenu menu(app.window());
    const std::optional<SelectedPhrase> selected = app.phrase_view().selected_phrase();
    // The lambdas for send, insert and edit dereference their captured copy of the selection
    // without a check, so they rely on being disabled when nothing is selected. Delete passes no
    // phrase along.
    const CommandState with_selection = selected ? CommandState::normal : CommandState::disabled;
    menu.add_command(QStringLiteral("新建分组"), [&app] { app.add_group(); })
        .add_command(QStringLiteral("重命名当前分组"), [&app] { app.rename_group(); })
        .add_command(QStringLiteral("删除当前分组"), [&app] { app.delete_group(); })
        .add_separator()
        .add_command(
            QStringLiteral("发送选中话术"), [&app, selected] { app.do_send(selected->phrase); },
            with_selection)
        .add_command(
            QStringLiteral("插入选中到草稿"),
            [&app, selected] { app.insert_phrase_to_draft(selected->phrase); }, with_selection)
        .add_command(
            QStringLiteral("编辑选中话术"),
            [&app, selected] { app.edit_phrase(selected->index, selected->group); }, with_selection)
        .add_separator()
        .add_command(
            QStringLiteral("删除选中话术"), [&app] { app.delete_phrase(); }, with_selection);
    return menu;
}

}  // namespace quillet::panel
