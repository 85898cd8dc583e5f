// The panel's always-on-top flag, lowered while a window of ours stands over it (dialogs, the
// block editor, file choosers) so that the panel cannot cover that window.
#pragma once

#include <QPointer>
#include <QWidget>

class QDialog;

namespace quillet::panel {

// Sets or clears Qt::WindowStaysOnTopHint of a top-level window in place: the native window is
// told directly, so a shown window is neither hidden, re-created nor moved.
void set_stays_on_top(QWidget* window, bool on);

// Clears the flag of `window` for the guard's lifetime and then puts back what it was.
class TopmostPause {
public:
    explicit TopmostPause(QWidget* window);
    ~TopmostPause();
    TopmostPause(const TopmostPause&) = delete;
    TopmostPause& operator=(const TopmostPause&) = delete;

private:
    QPointer<QWidget> window_;  // the window may go while a dialog is open
    bool was_on_top_;
};

// Clears the flag of `window` from now until `dialog` finishes or goes, for windows that stay
// open without waiting in a loop of their own.
void pause_topmost_while_open(QWidget* window, QDialog* dialog);

}  // namespace quillet::panel
