// Keeping the panel at the target window's right edge: the 100-ms poll through the SnapFilter,
// the snap button, and drag follow feeding predicted places into the same poll.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QPoint>
#include <QTimer>

#include "common/bounds.h"
#include "panel/window/snap_filter.h"
#include "panel/window/window_follow.h"

class QPushButton;
class QWidget;

namespace quillet::panel {

inline constexpr int SNAP_POLL_MS = 100;
inline constexpr int DRAG_POLL_MS = 8;  // while a drag is followed: no query, only moves

class Snapping : public QObject {
    Q_OBJECT
public:
    // `window` is the panel; `target_bounds` reads the target's rectangle and `owner_names`
    // gives the names its application goes by.
    Snapping(QWidget* window, DragFollowController::BoundsSource target_bounds,
        DragFollowController::OwnerNames owner_names);
    ~Snapping() override;

    // The snap button, whose label follows the state.
    void set_button(QPushButton* snap_btn);

    // One tick; schedules the next one itself.
    void poll_snap();
    // Snaps at once to a direct, unfiltered reading of the target.
    void snap_now();
    void toggle_snap();
    // Neither minimised nor hidden.
    bool panel_visible() const;

    // Starts drag follow when it is switched on; without a monitor the poll alone follows.
    void start_drag_follow();
    void stop_drag_follow();

    bool snap_enabled() const { return _snap_enabled; }
    SnapFilter& filter() { return _snap_filter; }
    bool drag_follow_running() const { return _drag_follow != nullptr; }
    // The delay until the next tick: DRAG_POLL_MS while a drag is followed.
    int poll_interval() const { return poll_timer_.interval(); }

private:
    void schedule(int ms);
    void move_panel(QPoint position);
    // Once the window manager has framed the panel: its frame as tall as the target's (the
    // start made the panel's own area that tall), unless the agent has set a height meanwhile.
    void fit_frame_height(const Bounds& target);

    QWidget* window_;
    DragFollowController::BoundsSource target_bounds_;
    DragFollowController::OwnerNames owner_names_;
    QPushButton* snap_btn_ = nullptr;
    QTimer poll_timer_;

    bool _snap_enabled = true;
    SnapFilter _snap_filter;
    std::unique_ptr<DragFollowController> _drag_follow;
    std::optional<QPoint> _pending_drag_pos;
    bool _drag_end_pending = false;
    bool frame_fitted_ = false;
};

}  // namespace quillet::panel
