/*
 * Keeps the panel at the target's top-right corner from a timer that each tick arms again. A tick
 * idles while snapping is off, applies a predicted place during a drag, takes a direct reading
 * once the drag has ended, and otherwise goes by a filtered reading. The drag callbacks only leave
 * a position or a flag for the next tick. Nothing starts the timer before the first call of
 * poll_snap, which the owner has to make.
 */
#include "panel/window/snapping.h"

#include <exception>
#include <utility>

#include <QPushButton>
#include <QWidget>

#include "panel/look/styles.h"

namespace quillet::panel {

namespace {

QString snap_label(bool enabled)
{
    return enabled ? QStringLiteral("○ 固定") : QStringLiteral("⊙ 跟随");
}

// What a press does, for a screen reader: the label names the state a press leads to.
QString snap_spoken(bool enabled)
{
    return enabled ? QStringLiteral("固定在当前位置，不再跟随目标窗口")
                   : QStringLiteral("跟随目标窗口，贴在其右侧");
}

}  // namespace

Snapping::Snapping(QWidget* window, DragFollowController::BoundsSource target_bounds,
    DragFollowController::OwnerNames owner_names)
    : window_(window)
    , target_bounds_(std::move(target_bounds))
    , owner_names_(std::move(owner_names))
{
    // Single shot, because each tick picks its own next delay: 8 ms during a drag, 100 ms
    // otherwise.
    poll_timer_.setSingleShot(true);
    connect(&poll_timer_, &QTimer::timeout, this, &Snapping::poll_snap);
}

Snapping::~Snapping()
{
    // Removes the monitor while the members its callbacks write to still exist: _pending_drag_pos
    // is declared after _drag_follow and would be destroyed before it.
    stop_drag_follow();
}

void Snapping::set_button(QPushButton* snap_btn)
{
    snap_btn_ = snap_btn;
    set_label(snap_btn_, snap_label(_snap_enabled), snap_spoken(_snap_enabled));
}

void Snapping::poll_snap()
{
    if (!_snap_enabled) {
        schedule(SNAP_POLL_MS);
        return;
    }
    if (_drag_follow && _drag_follow->dragging()) {
        // Taking the position out applies each prediction once; while the panel is hidden it
        // stays, and newer ones overwrite it.
        if (_pending_drag_pos && panel_visible())
            move_panel(*std::exchange(_pending_drag_pos, std::nullopt));
        schedule(DRAG_POLL_MS);
        return;
    }
    if (_drag_end_pending) {
        _drag_end_pending = false;
        // A leftover prediction is dropped because snap_now reads the real place, and does so past
        // the filter, which could hold back a long jump.
        _pending_drag_pos.reset();
        snap_now();
        schedule(SNAP_POLL_MS);
        return;
    }
    const std::optional<Bounds> trusted = _snap_filter.validate(target_bounds_());
    if (trusted && panel_visible()) {
        fit_frame_height(*trusted);
        // Against the panel's actual place, so that a panel moved away comes back by itself.
        const QPoint wanted = snap_position(*trusted);
        if (snap_move_needed(window_->pos(), wanted))
            move_panel(wanted);
    }
    schedule(SNAP_POLL_MS);
}

void Snapping::snap_now()
{
    if (!_snap_enabled)
        return;
    const std::optional<Bounds> bounds = target_bounds_();
    if (!bounds)
        return;
    _snap_filter.accept(*bounds);
    if (panel_visible())
        move_panel(snap_position(*bounds));
}

void Snapping::toggle_snap()
{
    _snap_enabled = !_snap_enabled;
    if (snap_btn_)
        set_label(snap_btn_, snap_label(_snap_enabled), snap_spoken(_snap_enabled));
    if (_snap_enabled)
        _snap_filter.reset();
}

void Snapping::fit_frame_height(const Bounds& target)
{
    // Zero until there is a frame, so the fit is tried again on later ticks. With target and panel
    // 800 px high and a frame of 828, the decoration is 28 and the panel shrinks to 772.
    const int decoration = window_->frameGeometry().height() - window_->height();
    if (frame_fitted_ || decoration <= 0)
        return;
    // Set even when the heights differ, so a height set by hand is not touched on a later tick.
    frame_fitted_ = true;
    if (window_->height() == target.height)
        window_->resize(window_->width(), target.height - decoration);
}

bool Snapping::panel_visible() const
{
    return window_->isVisible() && !window_->isMinimized();
}

void Snapping::start_drag_follow()
{
    if (!drag_follow_enabled())
        return;
    try {
        auto controller = std::make_unique<DragFollowController>(
            target_bounds_, owner_names_,
            [this](const Bounds& predicted) { _pending_drag_pos = snap_position(predicted); },
            [this] { _drag_end_pending = true; });
        if (controller->start())
            _drag_follow = std::move(controller);
    } catch (const std::exception&) {
        // Drag follow stays off; the poll still follows the target.
    }
}

void Snapping::stop_drag_follow()
{
    _drag_follow.reset();  // the controller removes its monitor, ignoring failures
}

void Snapping::schedule(int ms)
{
    poll_timer_.start(ms);
}

void Snapping::move_panel(QPoint position)
{
    // Position only: a height the agent set by hand stays.
    window_->move(position);
}

}  // namespace quillet::panel
