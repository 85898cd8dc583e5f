#include "panel/shell/panel_app.h"

#include <filesystem>

#include <QApplication>
#include <QComboBox>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QSystemTrayIcon>
#include <QTimer>

#include "common/config.h"
#include "common/paths.h"
#include "im_clients/profiles/client_profiles.h"
#include "input/input_primitives.h"
#include "panel/draft/draft_view.h"
#include "panel/draft/suggestion_strip.h"
#include "panel/guides/donation_panel.h"
#include "panel/guides/permission_guide.h"
#include "panel/guides/self_check.h"
#include "panel/phrases/phrase_view.h"
#include "panel/picker/quick_picker.h"
#include "panel/settings/ai_settings.h"
#include "panel/shell/desktop/autostart.h"
#include "panel/shell/desktop/global_shortcuts.h"
#include "panel/shell/desktop/tray.h"
#include "panel/shell/header_bar.h"
#include "panel/shell/menus.h"
#include "panel/shell/send_pipeline.h"
#include "panel/shell/status/client_status.h"
#include "panel/shell/template_fill.h"
#include "panel/window/keyboard_focus.h"
#include "panel/window/screen_area.h"
#include "panel/window/snapping.h"
#include "panel/window/window_follow.h"
#include "phrases/fill_values.h"
#include "platform/platform.h"

namespace quillet::panel {

PanelApp::PanelApp()
    : window_(std::make_unique<PanelWindow>())
    , notices_(window_.get())
    , library_(notices_)
    , damaged_config_(config::set_aside_damaged(paths::config_file()))
{
    // A hidden panel keeps running, also when the last dialog over it closes.
    QApplication::setQuitOnLastWindowClosed(false);

    status_ = std::make_unique<ClientStatus>(notices_, [this] { guide_->show_permission_guide(); });
    const std::optional<Bounds> target = status_->current_window_bounds();
    set_start_geometry(target);
    snapping_ = std::make_unique<Snapping>(
        window_.get(), [this] { return status_->current_window_bounds(); },
        [this] { return status_->current_owner_names(); });
    if (target)
        snapping_->filter().accept(*target);

    guide_ = std::make_unique<PermissionGuide>(window_.get(), notices_, [this] { status_->check_status(); });
    donation_ = std::make_unique<DonationPanel>(window_.get(), notices_, settings_);
    self_check_ = std::make_unique<SelfCheck>(*status_, notices_, *guide_);
    send_pipeline_ = std::make_unique<SendPipeline>(*status_, notices_);
    connect(send_pipeline_.get(), &SendPipeline::send_succeeded, donation_.get(),
        &DonationPanel::on_send_succeeded);
    // The customer's name comes from the chat the draft view read last.
    template_fill_ = std::make_unique<TemplateFill>(notices_, settings_, [this] {
        return phrases::known_values(
            draft_view_ ? draft_view_->last_read() : std::vector<ChatMessage> {}, input::get_clipboard());
    });
    send_pipeline_->set_filler([this](const BlockList& blocks) { return template_fill_->fill(blocks); });
    ai_settings_ = std::make_unique<AiSettings>(window_.get(), settings_, notices_);

    build_contents();
    bind_shortcuts();
    bind_global_shortcuts();
    build_tray();
    window_->on_close_request([this] { on_close(); });
    schedule_startup_steps();
    if (!damaged_config_.empty()) {
        const QString notice = damaged_config_ == paths::config_file()
            ? QStringLiteral("配置文件损坏且无法备份，当前使用默认设置")
            : QStringLiteral("配置文件损坏，已备份为 %1，当前使用默认设置")
                  .arg(QString::fromStdString(damaged_config_.filename().string()));
        // Beside a damaged library's notice it comes as a toast, so that neither hides the other.
        schedule_startup_step(DAMAGED_NOTICE_MS, QStringLiteral("config_notice"),
            [this, notice, toast = !library_.damaged_backup().empty()] {
                toast ? notices_.show_toast(notice) : notices_.show_inline_error(notice);
            });
    }
    show_window();
}

// Defined here because the header only forward-declares the classes held by unique_ptr, and
// deleting them needs the full types.
PanelApp::~PanelApp() = default;

void PanelApp::set_start_geometry(const std::optional<Bounds>& target)
{
    if (!target) {
        window_->resize(PANEL_WIDTH, PANEL_DEFAULT_HEIGHT);
        return;
    }
    // Flush against the target's right edge and as tall as it, within the screen.
    QRect wanted(target->x + target->width, target->y, PANEL_WIDTH, target->height);
    if (const std::optional<QRect> area = available_area({ target->x, target->y }))
        wanted = fit_vertically(wanted, *area);
    window_->resize(wanted.size());
    window_->move(wanted.topLeft());
}

void PanelApp::build_contents()
{
    header_ = new HeaderBar;
    window_->set_header(header_);
    status_->attach(header_->status_dot(), header_->client_selector());
    connect(header_->client_selector(), &QComboBox::textActivated, this, &PanelApp::on_target_change);
    snapping_->set_button(header_->snap_btn());
    connect(header_->snap_btn(), &QPushButton::clicked, snapping_.get(), &Snapping::toggle_snap);
    connect(header_->view_btn(), &QPushButton::clicked, this, &PanelApp::toggle_view);
    connect(header_->menu_btn(), &QPushButton::clicked, this, &PanelApp::show_overflow_menu);
    // No second diagnosis from the menu while one runs.
    connect(self_check_.get(), &SelfCheck::running_changed, header_->menu_btn(),
        [button = header_->menu_btn()](bool running) { button->setEnabled(!running); });

    draft_view_ = new DraftView(notices_, settings_, *status_, *send_pipeline_, *ai_settings_,
        [this] { switch_mode(QStringLiteral("ai")); });
    window_->add_view(draft_view_);
    // Sent as from the phrase view, and counted so.
    draft_view_->set_suggestions(new SuggestionStrip(library_.phrases(),
        [this](const std::string& group, const Json& phrase) { return stats_.uses(group, phrase); },
        { [this](const std::string& group, const Json& phrase) { phrase_view().do_send(phrase, group); },
            [this](const Json& phrase) { draft_view_->insert_phrase_to_draft(phrase); } }));
    status_->check_status();
    switch_mode(QStringLiteral("ai"));
    // The keys go to the draft at start, not to the first of the buttons Tab reaches.
    draft_view_->draft_box()->setFocus(Qt::OtherFocusReason);
}

void PanelApp::bind_shortcuts()
{
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), window_.get());
    connect(quit, &QShortcut::activated, this, &PanelApp::quit_now);
    auto* hide = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), window_.get());
    connect(hide, &QShortcut::activated, this, &PanelApp::hide_window);
    auto* settings = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma), window_.get());
    connect(settings, &QShortcut::activated, this, [this] { ai_settings_->show_ai_settings(); });
    bind_phrase_shortcuts(
        window_.get(), [this]() -> PhraseView& { return phrase_view(); },
        [this] { return mode_ != QLatin1StringView("ai"); });
    draft_view_->bind_shortcuts(window_.get());
}

void PanelApp::bind_global_shortcuts()
{
    GlobalKeyActions actions;
    actions.send_visible_phrase = [this](int n) { phrase_view().send_visible_phrase(n); };
    quick_picker_ = std::make_unique<QuickPicker>(
        library_, *send_pipeline_, stats_, [this] { return status_->current_client(); });
    actions.open_picker = [this] { quick_picker_->open(); };
    actions.target = [this] { return status_->current_client(); };
    global_shortcuts_ = std::make_unique<GlobalShortcuts>(notices_, std::move(actions));
    global_shortcuts_->bind(settings_.values());
}

void PanelApp::build_tray()
{
    autostart_ = std::make_unique<Autostart>(settings_, notices_);
    TrayActions actions;
    actions.panel_visible = [this] { return window_->isVisible(); };
    actions.show_panel = [this] { show_window(); };
    actions.hide_panel = [this] { hide_window(); };
    // Quitting from the tray keeps the draft, as closing the window does.
    actions.quit = [this] { on_close(); };
    tray_ = std::make_unique<Tray>(
        *status_, *autostart_, std::move(actions), QSystemTrayIcon::isSystemTrayAvailable());
}

void PanelApp::schedule_startup_steps()
{
    schedule_startup_step(SNAP_POLL_MS, QStringLiteral("snap_poll"), [this] { snapping_->poll_snap(); });
    if (const QString text = settings_.draft_text(); !text.isEmpty()) {
        schedule_startup_step(DRAFT_RESTORE_MS, QStringLiteral("draft_restore"),
            [this, text] { draft_view_->ai_set_reply(text); });
    }
    if (drag_follow_enabled()) {
        schedule_startup_step(
            DRAG_FOLLOW_START_MS, QStringLiteral("drag_follow"), [this] { snapping_->start_drag_follow(); });
    }
    const std::filesystem::path& damaged_backup = library_.damaged_backup();
    if (!damaged_backup.empty()) {
        const QString name = QString::fromStdString(damaged_backup.filename().string());
        schedule_startup_step(DAMAGED_NOTICE_MS, QStringLiteral("damaged_notice"), [this, name] {
            notices_.show_inline_error(
                QStringLiteral("话术文件损坏，已备份为 %1，当前使用默认话术").arg(name));
        });
    }
    // On a real desktop the chat programs come from the profiles; a file of the agent's that
    // cannot be used must not pass unnoticed, yet never hides a damaged library's notice.
    if (platform::on_native_desktop()) {
        const bool library_notice = !damaged_backup.empty();
        schedule_startup_step(DAMAGED_NOTICE_MS, QStringLiteral("profiles_notice"), [this, library_notice] {
            const auto problem = im::load_client_profiles(paths::client_profiles_file()).problem;
            if (problem && library_notice)
                notices_.show_toast(QString::fromStdString(*problem));
            else if (problem)
                notices_.show_inline_error(QString::fromStdString(*problem));
        });
    }
    schedule_startup_step(
        SELF_CHECK_START_MS, QStringLiteral("self_check"), [this] { self_check_->startup_self_check(); });
    if (settings_.values().contains(AUTOSTART_KEY)) {
        schedule_startup_step(
            AUTOSTART_APPLY_MS, QStringLiteral("autostart"), [this] { autostart_->apply_setting(); });
    }
}

void PanelApp::schedule_startup_step(int ms, const QString& name, std::function<void()> step)
{
    // With this as the context object, a step still pending when the PanelApp is destroyed is
    // dropped. The name is recorded before the step runs, so the list shows the order of starting.
    QTimer::singleShot(ms, this, [this, name, step = std::move(step)] {
        ran_startup_steps_.append(name);
        step();
    });
}

int PanelApp::run()
{
    // exec() clears an earlier exit(), so an end requested before the loop runs would be lost
    // without this flag.
    if (loop_ended_)
        return 0;
    return loop_.exec();
}

void PanelApp::on_close()
{
    // A failed write loses the draft for the next start, but closing must not fail.
    settings_.save(Json { { "draft_text", draft_view_->ai_get_reply().toStdString() } });
    snapping_->stop_drag_follow();
    end_loop();
}

void PanelApp::quit_now()
{
    end_loop();
}

void PanelApp::end_loop()
{
    loop_ended_ = true;
    loop_.exit(0);
}

void PanelApp::hide_window()
{
    window_->hide();
    if (tray_)
        tray_->refresh();
}

void PanelApp::show_window()
{
    // Takes the keyboard focus too: without a window manager to hand it over, the panel's keys
    // would do nothing until the agent clicks it.
    window_->showNormal();
    take_keyboard_focus(window_.get());
    if (tray_)
        tray_->refresh();
}

PhraseView& PanelApp::phrase_view()
{
    if (phrase_view_ == nullptr) {
        phrase_view_ = new PhraseView(library_, settings_, *send_pipeline_, notices_,
            [this](const Json& phrase) { draft_view_->insert_phrase_to_draft(phrase); });
        connect(
            phrase_view_->manage_button(), &QPushButton::clicked, this, &PanelApp::show_phrase_manage_menu);
        phrase_view_->set_stats(&stats_);
        phrase_view_->hide();  // until switch_mode asks for it
        window_->add_view(phrase_view_);
        phrase_view_->refresh_cards();
    }
    return *phrase_view_;
}

void PanelApp::switch_mode(const QString& mode)
{
    mode_ = mode;
    const bool ai = mode_ == QLatin1StringView("ai");
    // The view taken out keeps its contents and state; it is only hidden. The one coming in is
    // shown after the other is hidden, so that the two never share the window.
    if (ai) {
        // Tests the member instead of calling phrase_view(), which would build the view just to
        // hide it.
        if (phrase_view_ != nullptr)
            phrase_view_->hide();
        draft_view_->show();
    } else {
        draft_view_->hide();
        phrase_view().show();
    }
    // The button names the view it leads to: "话术" while the draft view shows, "草稿台" while the
    // phrase view does.
    header_->view_btn()->setText(ai ? QStringLiteral("话术") : QStringLiteral("草稿台"));
}

void PanelApp::toggle_view()
{
    switch_mode(mode_ == QLatin1StringView("ai") ? QStringLiteral("phrases") : QStringLiteral("ai"));
}

void PanelApp::toggle_density()
{
    settings_.set_density(settings_.density() == QLatin1StringView("comfortable")
            ? QStringLiteral("compact")
            : QStringLiteral("comfortable"));
    settings_.save();  // a failed write is ignored: the new density holds for this run
    // A phrase view not built yet draws in the new density when it is.
    if (phrase_view_ != nullptr)
        phrase_view_->refresh_cards();
}

void PanelApp::show_overflow_menu()
{
    overflow_menu(*this).show(header_->menu_btn());
}

void PanelApp::show_phrase_manage_menu()
{
    // phrase_view() builds the view if need be; without a manage button to anchor to, no menu
    // opens.
    if (QWidget* anchor = phrase_view().manage_button())
        phrase_manage_menu(*this).show(anchor);
}

void PanelApp::on_target_change(const QString& label)
{
    if (!status_->choose_target(label))
        return;
    // The panel jumps to the new target at the next tick instead of waiting for two readings.
    snapping_->filter().reset();
    draft_view_->reset_for_new_target();
    status_->check_status();
    draft_view_->sync_primary_action();
    QTimer::singleShot(SELF_CHECK_AFTER_TARGET_MS, self_check_.get(), &SelfCheck::startup_self_check);
}

}  // namespace quillet::panel
