#include "panel/shell/panel_app.h"

#include <exception>

#include <QApplication>
#include <QComboBox>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>

#include "common/config.h"
#include "common/paths.h"
#include "im_clients/client_profiles.h"
#include "panel/draft/draft_view.h"
#include "panel/guides/donation_panel.h"
#include "panel/guides/permission_guide.h"
#include "panel/guides/self_check.h"
#include "panel/phrases/phrase_view.h"
#include "panel/shell/client_status.h"
#include "panel/shell/header_bar.h"
#include "panel/shell/menus.h"
#include "panel/shell/send_pipeline.h"
#include "panel/window/keyboard_focus.h"
#include "panel/window/screen_area.h"
#include "panel/window/snapping.h"
#include "panel/window/window_follow.h"
#include "platform/platform.h"

namespace quillet::panel {

namespace {

QString density_of(const Json& config)
{
    const Json density = config.value("density", Json());
    return density.is_string() ? QString::fromStdString(density.get<std::string>())
                               : QStringLiteral("comfortable");
}

}  // namespace

PanelApp::PanelApp()
    : window_(std::make_unique<PanelWindow>())
    , notices_(window_.get())
{
    // A hidden panel keeps running, also when the last dialog over it closes.
    QApplication::setQuitOnLastWindowClosed(false);

    phrases_ = phrases::load_phrases();
    const std::filesystem::path damaged_backup = phrases::damaged_file_marker();
    current_group_ = phrases_.empty() ? std::string() : phrases_.begin().key();

    const std::filesystem::path damaged_config = config::set_aside_damaged(paths::config_file());
    config_ = config::load_config();
    density_ = density_of(config_);

    status_ = std::make_unique<ClientStatus>(notices_, [this] { show_permission_guide(); });
    const std::optional<Bounds> target = current_window_bounds();
    set_start_geometry(target);
    snapping_ = std::make_unique<Snapping>(
        window_.get(), [this] { return current_window_bounds(); }, [this] { return current_owner_names(); });
    if (target)
        snapping_->filter().accept(*target);

    guide_ = std::make_unique<PermissionGuide>(window_.get(), notices_, [this] { check_status(); });
    donation_ = std::make_unique<DonationPanel>(window_.get(), notices_, config_);
    self_check_ = std::make_unique<SelfCheck>(*this);
    send_pipeline_ = std::make_unique<SendPipeline>(*this);

    build_contents();
    bind_shortcuts();
    window_->on_close_request([this] { on_close(); });
    schedule_startup_steps(damaged_backup);
    if (!damaged_config.empty()) {
        const QString notice = damaged_config == paths::config_file()
            ? QStringLiteral("配置文件损坏且无法备份，当前使用默认设置")
            : QStringLiteral("配置文件损坏，已备份为 %1，当前使用默认设置")
                  .arg(QString::fromStdString(damaged_config.filename().string()));
        // Beside a damaged library's notice it comes as a toast, so that neither hides the other.
        schedule_startup_step(DAMAGED_NOTICE_MS, QStringLiteral("config_notice"),
            [this, notice, toast = !damaged_backup.empty()] {
                toast ? notices_.show_toast(notice) : notices_.show_inline_error(notice);
            });
    }
    show_window();
}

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

    draft_view_ = new DraftView(*this);
    window_->add_view(draft_view_);
    check_status();
    switch_mode(QStringLiteral("ai"));
}

void PanelApp::bind_shortcuts()
{
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), window_.get());
    connect(quit, &QShortcut::activated, this, &PanelApp::quit_now);
    auto* hide = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), window_.get());
    connect(hide, &QShortcut::activated, this, &PanelApp::hide_window);
    auto* settings = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma), window_.get());
    connect(settings, &QShortcut::activated, this, &PanelApp::show_ai_settings);
    bind_phrase_shortcuts(window_.get(), *this);
    draft_view_->bind_shortcuts(window_.get());
}

void PanelApp::schedule_startup_steps(const std::filesystem::path& damaged_backup)
{
    schedule_startup_step(SNAP_POLL_MS, QStringLiteral("snap_poll"), [this] { snapping_->poll_snap(); });
    const Json draft = config_.value("draft_text", Json());
    if (draft.is_string() && !draft.get<std::string>().empty()) {
        const QString text = QString::fromStdString(draft.get<std::string>());
        schedule_startup_step(DRAFT_RESTORE_MS, QStringLiteral("draft_restore"),
            [this, text] { draft_view_->ai_set_reply(text); });
    }
    if (drag_follow_enabled()) {
        schedule_startup_step(
            DRAG_FOLLOW_START_MS, QStringLiteral("drag_follow"), [this] { snapping_->start_drag_follow(); });
    }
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
        SELF_CHECK_START_MS, QStringLiteral("self_check"), [this] { startup_self_check(); });
}

void PanelApp::schedule_startup_step(int ms, const QString& name, std::function<void()> step)
{
    QTimer::singleShot(ms, this, [this, name, step = std::move(step)] {
        ran_startup_steps_.append(name);
        step();
    });
}

int PanelApp::run()
{
    if (loop_ended_)
        return 0;
    return loop_.exec();
}

void PanelApp::on_close()
{
    try {
        config::save_config(Json { { "draft_text", draft_view_->ai_get_reply().toStdString() } });
    } catch (const std::exception&) {
        // The draft is lost for the next start, but closing must not fail.
    }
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
}

void PanelApp::show_window()
{
    // Takes the keyboard focus too: without a window manager to hand it over, the panel's keys
    // would do nothing until the agent clicks it.
    window_->showNormal();
    take_keyboard_focus(window_.get());
}

PhraseView& PanelApp::phrase_view()
{
    if (phrase_view_ == nullptr) {
        phrase_view_ = new PhraseView(*this);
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
        if (phrase_view_ != nullptr)
            phrase_view_->hide();
        draft_view_->show();
    } else {
        draft_view_->hide();
        phrase_view().show();
    }
    header_->view_btn()->setText(ai ? QStringLiteral("话术") : QStringLiteral("草稿台"));
}

void PanelApp::toggle_view()
{
    switch_mode(mode_ == QLatin1StringView("ai") ? QStringLiteral("phrases") : QStringLiteral("ai"));
}

void PanelApp::toggle_density()
{
    density_ = density_ == QLatin1StringView("comfortable") ? QStringLiteral("compact")
                                                            : QStringLiteral("comfortable");
    config_["density"] = density_.toStdString();
    try {
        config::save_config(config_);
    } catch (const std::exception&) {
        // The new density holds for this run.
    }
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
    if (QWidget* anchor = phrase_view().manage_button())
        phrase_manage_menu(*this).show(anchor);
}

}  // namespace quillet::panel
