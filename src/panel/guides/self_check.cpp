#include "panel/guides/self_check.h"

#include <exception>
#include <memory>

#include <QTimer>

#include "panel/guides/permission_guide.h"
#include "panel/guides/self_check_report.h"
#include "panel/look/palette.h"
#include "panel/notices/notices.h"
#include "panel/shell/background.h"
#include "panel/shell/status/client_status.h"

namespace quillet::panel {

SelfCheck::SelfCheck(ClientStatus& status, Notices& notices, PermissionGuide& guide)
    : status_(status)
    , notices_(notices)
    , guide_(guide)
{
}

void SelfCheck::startup_self_check()
{
    const std::optional<im::DiscoveredClient>& client = status_.current_client();
    if (!client || !client->adapter)
        return;
    std::shared_ptr<im::IMClientAdapter> adapter = client->adapter;
    // A probe that throws delivers nothing: the passive check stays silent.
    run_in_background(this, [this, adapter = std::move(adapter)]() -> Delivery {
        const im::ProbeResult result = im::run_probe(*adapter, false);
        if (!deserves_startup_warning(result, adapter->needs_accessibility()))
            return {};
        return [this, result] {
            show_startup_warning(result);
            if (result.status == im::STATUS_NO_PERMISSION)
                QTimer::singleShot(
                    GUIDE_AFTER_SELF_CHECK_MS, &guide_, &PermissionGuide::show_permission_guide);
        };
    });
}

void SelfCheck::show_startup_warning(const im::ProbeResult& result)
{
    status_.set_status_text(startup_warning_text(result));
    status_.set_dot(DOT_WAIT);
}

void SelfCheck::run_self_check_async()
{
    if (_selfcheck_running)
        return;
    _selfcheck_running = true;
    Q_EMIT running_changed(true);
    std::vector<im::DiscoveredClient> clients = status_.clients();
    run_in_background(this, [this, clients = std::move(clients)]() -> Delivery {
        std::vector<im::ProbeResult> results;
        std::optional<QString> error;
        try {
            results = im::run_self_check(clients, true);
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        } catch (...) {
            error = QStringLiteral("未知错误");
        }
        return [this, results = std::move(results), error] { self_check_done(results, error); };
    });
}

void SelfCheck::self_check_done(
    const std::vector<im::ProbeResult>& results, const std::optional<QString>& error)
{
    _selfcheck_running = false;
    Q_EMIT running_changed(false);
    if (error) {
        notices_.show_warning(QStringLiteral("自检执行失败：") + *error);
        return;
    }
    const DiagnosisReport report = diagnosis_report(results);
    if (report.problem)
        notices_.show_warning(report.message);
    else
        notices_.show_info(QStringLiteral("连接诊断结果"), report.message);
}

}  // namespace quillet::panel
