// PanelApp: the application object. It builds the panel window and owns everything that lives
// as long as the window: the phrase library, the configuration, the target client and status
// line, snapping and drag follow, the notices, both views and the windows opened over them.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QEventLoop>
#include <QObject>
#include <QString>
#include <QStringList>

#include "common/bounds.h"
#include "common/json.h"
#include "im_clients/base.h"
#include "panel/notices/notices.h"
#include "panel/shell/panel_window.h"
#include "phrases/phrase_store.h"

namespace quillet::panel {

class ClientStatus;
class DonationPanel;
class DraftView;
class HeaderBar;
class PermissionGuide;
class PhraseView;
class SelfCheck;
class SendPipeline;
class Snapping;

// Delays of the start-up steps, counted from the end of construction.
inline constexpr int DRAFT_RESTORE_MS = 200;
inline constexpr int DRAG_FOLLOW_START_MS = 300;
inline constexpr int DAMAGED_NOTICE_MS = 800;
inline constexpr int SELF_CHECK_START_MS = 1200;
// The passive self-check after a change of target.
inline constexpr int SELF_CHECK_AFTER_TARGET_MS = 800;

class PanelApp : public QObject {
    Q_OBJECT
public:
    // Performs the start-up and returns with the window built and shown; the event loop is run
    // by run().
    PanelApp();
    ~PanelApp() override;

    // Runs the event loop until the close sequence or ⌘Q ends it.
    int run();
    // The close sequence: stores the draft text, stops drag follow, ends the loop.
    void on_close();
    // ⌘Q: ends the loop at once, storing nothing.
    void quit_now();
    // ⌘W: hides the window; timers and background work go on.
    void hide_window();
    // Shows the window with the keyboard focus: at start, and again when a second start of the
    // program hands over to this one.
    void show_window();

    // --- Views
    PanelWindow* window() const { return window_.get(); }
    HeaderBar& header() const { return *header_; }
    // Built the first time it is asked for: the panel opens on the draft view, and the phrase
    // view's shortcuts ask for it through here, so they work before it was ever shown.
    PhraseView& phrase_view();
    DraftView& draft_view() const { return *draft_view_; }
    // "phrases" or "ai".
    const QString& mode() const { return mode_; }
    // Shows the draft view for "ai", the phrase view for anything else.
    void switch_mode(const QString& mode);
    void toggle_view();
    void show_overflow_menu();
    void show_phrase_manage_menu();

    // --- State the views share
    Notices& notices() { return notices_; }
    phrases::Library& phrases() { return phrases_; }
    const std::string& current_group() const { return current_group_; }
    void set_current_group(std::string group) { current_group_ = std::move(group); }
    // The in-memory configuration; writers merge their keys into config.json with save_config.
    Json& config() { return config_; }
    // "comfortable" or "compact".
    const QString& density() const { return density_; }
    void toggle_density();
    // One send at a time: set and cleared by the send pipeline on the interface thread.
    bool sending() const { return sending_; }
    void set_sending(bool sending) { sending_ = sending; }
    // Every outgoing message goes through it.
    SendPipeline& send_pipeline() const { return *send_pipeline_; }

    // --- Target client and status line
    ClientStatus& status() const { return *status_; }
    const std::optional<im::DiscoveredClient>& current_client() const;
    // The target's main window, or none without a target or a window on screen.
    std::optional<Bounds> current_window_bounds() const;
    // The target's display name, or "当前 IM".
    QString current_client_name() const;
    // The names the target's application goes by (drag follow); empty without a target.
    std::vector<std::string> current_owner_names() const;
    void check_status();
    void refresh_targets_and_status();
    // The client selector's handler.
    void on_target_change(const QString& label);

    // --- Windows and hooks of other parts of the panel
    Snapping& snapping() const { return *snapping_; }
    PermissionGuide& permission_guide() const { return *guide_; }
    DonationPanel& donation() const { return *donation_; }
    SelfCheck& self_check() const { return *self_check_; }
    void show_permission_guide();
    void show_donation_panel();
    // Called by the send pipeline after every successful send: counts it for the donation
    // reminder and opens the donation window shortly after when it is due.
    void on_send_succeeded();
    void startup_self_check();
    void run_self_check_async();
    void show_ai_settings();
    void insert_phrase_to_draft(const Json& phrase);
    void do_send(const Json& phrase);
    void add_group();
    void rename_group();
    void delete_group();
    void edit_phrase(int index, const std::string& group);
    void delete_phrase();
    void export_phrases();
    void import_phrases();

    // The delayed start-up steps that have run, in order ("snap_poll", "draft_restore",
    // "drag_follow", "damaged_notice", "self_check").
    const QStringList& ran_startup_steps() const { return ran_startup_steps_; }

private:
    void set_start_geometry(const std::optional<Bounds>& target);
    void build_contents();
    void bind_shortcuts();
    void schedule_startup_steps(const std::filesystem::path& damaged_backup);
    void schedule_startup_step(int ms, const QString& name, std::function<void()> step);
    void end_loop();

    std::unique_ptr<PanelWindow> window_;  // first in, last out: the widgets below live in it
    Notices notices_;
    phrases::Library phrases_;
    std::string current_group_;
    QString mode_ = QStringLiteral("phrases");
    Json config_;
    QString density_;
    bool sending_ = false;

    std::unique_ptr<ClientStatus> status_;
    std::unique_ptr<Snapping> snapping_;
    std::unique_ptr<PermissionGuide> guide_;
    std::unique_ptr<DonationPanel> donation_;
    std::unique_ptr<SelfCheck> self_check_;
    std::unique_ptr<SendPipeline> send_pipeline_;
    HeaderBar* header_ = nullptr;
    PhraseView* phrase_view_ = nullptr;
    DraftView* draft_view_ = nullptr;

    QEventLoop loop_;
    bool loop_ended_ = false;
    QStringList ran_startup_steps_;
};

}  // namespace quillet::panel
