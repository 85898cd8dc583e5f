#include "panel/guides/self_check_report.h"

#include <algorithm>

#include <QStringList>

#include "im_clients/probes.h"

namespace quillet::panel {

namespace {

QString startup_hint(const std::string& status)
{
    if (status == im::STATUS_NO_PERMISSION)
        return QStringLiteral("需授予辅助功能权限");
    if (status == im::STATUS_NO_WINDOW)
        return QStringLiteral("未检测到窗口");
    // The passive check lets only the two statuses above through, so this text serves callers that
    // did not ask deserves_startup_warning first.
    return QStringLiteral("自检异常");
}

QString diagnosis_line(const im::ProbeResult& result)
{
    return diagnosis_mark(result.status) + u' ' + QString::fromStdString(result.display_name) + u'：'
        + QString::fromStdString(result.detail);
}

}  // namespace

QString diagnosis_mark(const std::string& status)
{
    if (status == im::STATUS_OK)
        return QStringLiteral("✓");
    if (status == im::STATUS_DEGRADED || status == im::STATUS_NO_WINDOW)
        return QStringLiteral("△");
    if (status == im::STATUS_NO_PERMISSION)
        return QStringLiteral("🔒");
    // A status without a mark of its own still gets a line, behind a neutral dot.
    return QStringLiteral("·");
}

bool deserves_startup_warning(const im::ProbeResult& result, bool needs_accessibility)
{
    if (result.status == im::STATUS_NO_PERMISSION)
        return needs_accessibility;
    return !needs_accessibility && result.status == im::STATUS_NO_WINDOW;
}

QString startup_warning_text(const im::ProbeResult& result)
{
    return QString::fromStdString(result.display_name) + u'·' + startup_hint(result.status);
}

DiagnosisReport diagnosis_report(const std::vector<im::ProbeResult>& results)
{
    QStringList lines;
    for (const im::ProbeResult& result : results)
        lines.append(diagnosis_line(result));
    const QString body = lines.isEmpty() ? QStringLiteral("没有可检查的客户端。") : lines.join(u'\n');
    if (std::any_of(
            results.begin(), results.end(), [](const im::ProbeResult& r) { return r.is_problem(); })) {
        return { true,
            QStringLiteral("诊断发现问题（客户端可能已更新）：\n\n") + body
                + QStringLiteral("\n\n若发送/读取功能持续失效，请尝试重启应用或联系开发者。") };
    }
    return { false, QStringLiteral("全部正常：\n\n") + body };
}

}  // namespace quillet::panel
