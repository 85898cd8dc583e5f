// Toasts: one short-lived dark notice at a time near the bottom of the panel, optionally with
// one action.
#pragma once

#include <functional>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QWidget;

namespace quillet::panel {

inline constexpr int TOAST_MS_PER_CHARACTER = 80;
inline constexpr int TOAST_MIN_MS = 1800;
inline constexpr int TOAST_MAX_MS = 6000;

// 80 ms per character (code point) of `message`, held between 1800 and 6000 ms.
int toast_duration_ms(const QString& message);

class ToastHost : public QObject {
public:
    explicit ToastHost(QWidget* root);

    // Replaces the current toast. A duration of 0 is worked out from the message; the action
    // is offered only when both its label and its callback are given.
    void show_toast(const QString& message, int duration_ms = 0, const QString& action_label = {},
        std::function<void()> action = {});
    // Removes the current toast and cancels its timer; nothing happens when there is none.
    void remove_toast();
    QWidget* current() const { return toast_; }

private:
    QWidget* root_;
    QPointer<QWidget> toast_;
    QTimer timer_;
};

}  // namespace quillet::panel
