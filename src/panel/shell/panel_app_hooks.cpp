// PanelApp's side of the target client and of the other parts of the panel: the target change
// in its order, and the entry points that menus, shortcuts and the send pipeline call.
#include <exception>

#include <QTimer>

#include "panel/draft/draft_view.h"
#include "panel/guides/donation_panel.h"
#include "panel/guides/donation_store.h"
#include "panel/guides/permission_guide.h"
#include "panel/guides/self_check.h"
#include "panel/phrases/phrase_view.h"
#include "panel/settings/ai_settings.h"
#include "panel/shell/client_status.h"
#include "panel/shell/panel_app.h"
#include "panel/window/snapping.h"

namespace quillet::panel {

const std::optional<im::DiscoveredClient>& PanelApp::current_client() const
{
    return status_->current_client();
}

// Asks the adapter anew at each call. A missing target, a missing adapter and an exception all
// come out as nullopt, so the start placement and Snapping's callback have a single "no window"
// case to handle.
std::optional<Bounds> PanelApp::current_window_bounds() const
{
    const std::optional<im::DiscoveredClient>& client = current_client();
    if (!client || !client->adapter)
        return std::nullopt;
    try {
        return client->adapter->window_bounds();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QString PanelApp::current_client_name() const
{
    const std::optional<im::DiscoveredClient>& client = current_client();
    return client ? QString::fromStdString(client->display_name) : QStringLiteral("当前 IM");
}

std::vector<std::string> PanelApp::current_owner_names() const
{
    const std::optional<im::DiscoveredClient>& client = current_client();
    if (!client || !client->adapter)
        return {};
    return client->adapter->app_names();
}

void PanelApp::check_status()
{
    status_->check_status();
}

void PanelApp::refresh_targets_and_status()
{
    // Goes first because rediscovery may change the target, and the check should ask about the one
    // that is left.
    status_->refresh_client_menu();
    status_->check_status();
}

void PanelApp::on_target_change(const QString& label)
{
    // Choosing the same client again, or a placeholder label, ends here, so the draft view is not
    // reset for it.
    if (!status_->choose_target(label))
        return;
    // The panel jumps to the new target at the next tick instead of waiting for two readings.
    snapping_->filter().reset();
    draft_view_->reset_for_new_target();
    status_->check_status();
    draft_view_->sync_primary_action();
    // The check is given no target and works on whatever is current when the timer fires. Each
    // change starts its own timer, so two changes within 800 ms lead to two checks.
    QTimer::singleShot(SELF_CHECK_AFTER_TARGET_MS, this, &PanelApp::startup_self_check);
}

void PanelApp::show_permission_guide()
{
    guide_->show_permission_guide();
}

void PanelApp::show_donation_panel()
{
    donation_->show_donation_panel();
}

void PanelApp::on_send_succeeded()
{
    // Every call counts the send; the result only decides whether the window is scheduled.
    if (count_donation_send(config_))
        donation_->show_donation_panel_later();
}

void PanelApp::startup_self_check()
{
    self_check_->startup_self_check();
}

void PanelApp::run_self_check_async()
{
    self_check_->run_self_check_async();
}

void PanelApp::show_ai_settings()
{
    // The qualifier is needed: inside the class the plain name finds this member, which takes no
    // argument, and hides the free function.
    panel::show_ai_settings(*this);
}

void PanelApp::insert_phrase_to_draft(const Json& phrase)
{
    draft_view_->insert_phrase_to_draft(phrase);
}

void PanelApp::do_send(const Json& phrase)
{
    // Uses the accessor, not phrase_view_, which is null until the view is first asked for. The
    // group and phrase entry points below do the same.
    phrase_view().do_send(phrase);
}

void PanelApp::add_group()
{
    phrase_view().add_group();
}

void PanelApp::rename_group()
{
    phrase_view().rename_group();
}

void PanelApp::delete_group()
{
    phrase_view().delete_group();
}

void PanelApp::edit_phrase(int index, const std::string& group)
{
    phrase_view().edit_phrase(index, group);
}

void PanelApp::delete_phrase()
{
    phrase_view().delete_phrase();
}

void PanelApp::export_phrases()
{
    // The overflow menu offers export and import in the draft view too, so this call may be the
    // one that builds the phrase view, which then stays hidden.
    phrase_view().export_phrases();
}

void PanelApp::import_phrases()
{
    phrase_view().import_phrases();
}

}  // namespace quillet::panel
