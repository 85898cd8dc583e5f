// PanelApp: the application object. It builds the panel window and owns everything that lives
// as long as the window: the phrase library, the settings, the target client and status line,
// snapping and drag follow, the notices, both views and the windows opened over them. It hands
// each view the parts it works with and wires the header, the menus and the shortcuts.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include <QEventLoop>
#include <QObject>
#include <QString>
#include <QStringList>

#include "common/bounds.h"
#include "panel/notices/notices.h"
#include "panel/phrases/phrase_library.h"
#include "panel/shell/panel_window.h"
#include "panel/shell/settings.h"
#include "phrases/phrase_stats.h"

namespace quillet::panel {

class AiSettings;
class Autostart;
class ClientStatus;
class DonationPanel;
class DraftView;
class GlobalShortcuts;
class HeaderBar;
class PermissionGuide;
class PhraseView;
class QuickPicker;
class SelfCheck;
class SendPipeline;
class TemplateFill;
class Snapping;
class Tray;

// Delays of the start-up steps, counted from the end of construction.
inline constexpr int DRAFT_RESTORE_MS = 200;
inline constexpr int DRAG_FOLLOW_START_MS = 300;
inline constexpr int DAMAGED_NOTICE_MS = 800;
inline constexpr int SELF_CHECK_START_MS = 1200;
// A stored "开机时启动" makes the autostart entry agree with it.
inline constexpr int AUTOSTART_APPLY_MS = 1500;
// The passive self-check after a change of target.
inline constexpr int SELF_CHECK_AFTER_TARGET_MS = 800;

class PanelApp : public QObject {
    Q_OBJECT
public:
    // Performs the start-up and returns with the window built and shown; the event loop is run
    // by run().
    PanelApp();
    ~PanelApp() override;

    // Runs the event loop until the close sequence or Ctrl+Q ends it.
    int run();
    // The close sequence: stores the draft text, stops drag follow, ends the loop.
    void on_close();
    // Ctrl+Q: ends the loop at once, storing nothing.
    void quit_now();
    // Ctrl+W: hides the window; timers and background work go on.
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

    // --- What the views share, each handed to the views that use it
    Notices& notices() { return notices_; }
    PhraseLibrary& phrase_library() { return library_; }
    // How often each phrase was sent (phrase_stats.json).
    phrases::PhraseStats& phrase_stats() { return stats_; }
    Settings& settings() { return settings_; }
    // `_toggle_density`: flips the card density, stores it and redraws the cards.
    void toggle_density();
    // Every outgoing message goes through it.
    SendPipeline& send_pipeline() const { return *send_pipeline_; }
    // The target client and the status line.
    ClientStatus& status() const { return *status_; }
    // The client selector's handler: the new target reaches snapping, the draft view, the status
    // line and the passive self-check, in that order.
    void on_target_change(const QString& label);

    // --- Windows of other parts of the panel
    Snapping& snapping() const { return *snapping_; }
    PermissionGuide& permission_guide() const { return *guide_; }
    DonationPanel& donation() const { return *donation_; }
    SelfCheck& self_check() const { return *self_check_; }
    AiSettings& ai_settings() const { return *ai_settings_; }
    // The keys held for the whole desktop.
    GlobalShortcuts& global_shortcuts() const { return *global_shortcuts_; }
    // The small search window over every phrase that the picker's global key opens.
    QuickPicker& quick_picker() const { return *quick_picker_; }
    // "开机时启动".
    Autostart& autostart() const { return *autostart_; }
    // The tray icon and its menu (the menu also where the system has no tray).
    Tray& tray() const { return *tray_; }

    // The delayed start-up steps that have run, in order ("snap_poll", "draft_restore",
    // "drag_follow", "damaged_notice", "self_check").
    const QStringList& ran_startup_steps() const { return ran_startup_steps_; }

private:
    void set_start_geometry(const std::optional<Bounds>& target);
    void build_contents();
    void bind_shortcuts();
    void bind_global_shortcuts();
    void build_tray();
    void schedule_startup_steps();
    void schedule_startup_step(int ms, const QString& name, std::function<void()> step);
    void end_loop();

    std::unique_ptr<PanelWindow> window_;  // first in, last out: the widgets below live in it
    Notices notices_;
    PhraseLibrary library_;
    phrases::PhraseStats stats_;
    // A damaged config.json, set aside before the settings read it; empty when it was sound.
    std::filesystem::path damaged_config_;
    Settings settings_;
    QString mode_ = QStringLiteral("phrases");

    std::unique_ptr<ClientStatus> status_;
    std::unique_ptr<Snapping> snapping_;
    std::unique_ptr<PermissionGuide> guide_;
    std::unique_ptr<DonationPanel> donation_;
    std::unique_ptr<SelfCheck> self_check_;
    std::unique_ptr<SendPipeline> send_pipeline_;
    std::unique_ptr<TemplateFill> template_fill_;
    std::unique_ptr<AiSettings> ai_settings_;
    std::unique_ptr<QuickPicker> quick_picker_;
    std::unique_ptr<GlobalShortcuts> global_shortcuts_;
    std::unique_ptr<Autostart> autostart_;
    std::unique_ptr<Tray> tray_;
    HeaderBar* header_ = nullptr;
    PhraseView* phrase_view_ = nullptr;
    DraftView* draft_view_ = nullptr;

    QEventLoop loop_;
    bool loop_ended_ = false;
    QStringList ran_startup_steps_;
};

}  // namespace quillet::panel
