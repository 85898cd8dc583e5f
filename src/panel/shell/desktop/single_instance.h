// One panel per user and display: the first start holds a lock and listens on a socket in the
// user's own runtime folder; a later start hands over to it (the running panel shows its window)
// and ends.
#pragma once

#include <functional>
#include <map>

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

namespace quillet::panel {

inline constexpr int HAND_OVER_MS = 3000;
// A caller that has not asked within this time is hung up on, so that idle connections do not
// pile up.
inline constexpr int CALLER_IDLE_MS = 1000;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `runtime_dir`: the user's private runtime folder; `display`: names the display, so that
    // the user's panels on other displays are others' (empty: one name for all).
    explicit SingleInstance(const QString& runtime_dir, const QString& display = {});
    ~SingleInstance() override;

    // Becomes the running panel: takes the lock and listens. False when another panel holds it.
    bool claim();
    // Asks the running panel to show its window; true once it confirmed. Blocks for at most
    // `timeout_ms`, so that a panel still starting has time to answer.
    bool hand_over(int timeout_ms = HAND_OVER_MS) const;
    // What a later start asks of the running panel.
    void on_hand_over(std::function<void()> show) { show_ = std::move(show); }

    QString socket_path() const { return socket_path_; }

private:
    // A later start that connected, until it has asked or gone.
    struct Caller {
        QSocketNotifier* notifier;  // a child of this object
        QByteArray request;
    };

    void accept_callers();
    void read_from(int descriptor);
    void hang_up(int descriptor);

    QString socket_path_;
    QString lock_path_;
    int lock_fd_ = -1;  // held open while this is the running panel
    int listen_fd_ = -1;
    QSocketNotifier* listening_ = nullptr;  // a child of this object
    std::map<int, Caller> callers_;
    std::function<void()> show_;
};

}  // namespace quillet::panel
