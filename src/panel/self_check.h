// The structure self-check on the panel: the passive check of the target shortly after start
// and after every change of target, and the manual diagnosis of "诊断连接…".
#pragma once

#include <QObject>

namespace quillet::panel {

class PanelApp;

class SelfCheck : public QObject {
public:
    explicit SelfCheck(PanelApp& app);

    // The passive check of the current target: never activates a client.
    void startup_self_check();
    // The manual diagnosis of every discovered client.
    void run_self_check_async();

private:
    PanelApp& app_;
};

}  // namespace quillet::panel
