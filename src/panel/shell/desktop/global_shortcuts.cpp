/*
 * Turns key settings into system-wide keys and each press into one of the caller's actions. bind
 * fills bound_, a map from normalized key text to a number: 0 opens the picker, 1 to 9 send the
 * phrase of that number. It then asks the platform for those keys, strikes out the refused ones
 * and reports the problems in one toast. A press comes back through on_key, which looks its text
 * up in the same map.
 */
#include "panel/shell/desktop/global_shortcuts.h"

#include <QApplication>
#include <QKeySequence>
#include <QStringList>

#include "panel/notices/notices.h"
#include "panel/picker/target_focus.h"
#include "platform/platform.h"

namespace quillet::panel {

namespace {

std::string setting(const Json& settings, const char* key, const char* fallback)
{
    // A missing or non-text value takes the fallback, but an empty text is kept: wanted_keys reads
    // it as a key switched off.
    const auto found = settings.find(key);
    if (found == settings.end() || !found->is_string())
        return fallback;
    return found->get<std::string>();
}

// The wanted keys and their actions; texts that are no key are collected apart.
std::map<std::string, int> wanted_keys(const Json& settings, QStringList& unreadable)
{
    std::map<std::string, int> wanted;
    const std::string modifiers = setting(settings, SEND_MODIFIERS_KEY, DEFAULT_SEND_MODIFIERS);
    if (!modifiers.empty()) {
        // Modifiers "Ctrl+Alt" give "Ctrl+Alt+1" to "Ctrl+Alt+9". Bad modifiers would fail for all
        // nine digits, so only the first failure is noted.
        for (int n = 1; n <= 9; ++n) {
            const std::string text = modifiers + "+" + std::to_string(n);
            if (const auto keys = normalize_key_text(text))
                wanted.emplace(*keys, n);
            else if (n == 1)
                unreadable.append(QString::fromStdString(modifiers));
        }
    }
    const std::string picker = setting(settings, PICKER_KEY_KEY, DEFAULT_PICKER_KEY);
    if (!picker.empty()) {
        // emplace keeps an existing entry, so a picker key equal to a send key leaves the send
        // action in place.
        if (const auto keys = normalize_key_text(picker))
            wanted.emplace(*keys, 0);
        else
            unreadable.append(QString::fromStdString(picker));
    }
    return wanted;
}

}  // namespace

std::optional<std::string> normalize_key_text(const std::string& text)
{
    const QKeySequence sequence
        = QKeySequence::fromString(QString::fromStdString(text), QKeySequence::PortableText);
    // Turns away an empty text (count 0) and a chord such as "Ctrl+K, Ctrl+C" (count 2).
    if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown)
        return std::nullopt;
    // Written back in Qt's own form, so "alt+ctrl+1" and "Ctrl+Alt+1" become the same map key.
    return QKeySequence(sequence[0]).toString(QKeySequence::PortableText).toStdString();
}

GlobalShortcuts::GlobalShortcuts(Notices& notices, GlobalKeyActions actions)
    : notices_(notices)
    , actions_(std::move(actions))
{
}

GlobalShortcuts::~GlobalShortcuts()
{
    // The callback given to the platform holds `this`, so bound keys are released before the
    // object goes.
    if (!bound_.empty())
        platform::current().release_global_keys();
}

void GlobalShortcuts::bind(const Json& settings)
{
    QStringList unreadable;
    bound_ = wanted_keys(settings, unreadable);
    std::vector<std::string> keys;
    for (const auto& [text, action] : bound_)
        keys.push_back(text);
    const std::vector<platform::RefusedGlobalKey> refused
        = platform::current().grab_global_keys(keys, [this](const std::string& pressed) { on_key(pressed); });
    QStringList taken;
    for (const platform::RefusedGlobalKey& key : refused) {
        // With the entry gone, on_key ignores that text should it still arrive.
        bound_.erase(key.keys);
        (key.reason == platform::GlobalKeyRefusal::Taken ? taken : unreadable)
            .append(QString::fromStdString(key.keys));
    }
    QStringList problems;
    if (!taken.isEmpty())
        problems.append(
            QStringLiteral("全局快捷键 %1 已被其他程序占用，未启用").arg(taken.join(QStringLiteral("、"))));
    if (!unreadable.isEmpty())
        problems.append(
            QStringLiteral("无法识别的全局快捷键：%1").arg(unreadable.join(QStringLiteral("、"))));
    if (!problems.isEmpty())
        notices_.show_toast(problems.join(QStringLiteral("；")));
}

void GlobalShortcuts::on_key(const std::string& keys)
{
    const auto found = bound_.find(keys);
    if (found == bound_.end())
        return;
    // Handled before the window check below, so the picker opens whichever program is in front.
    if (found->second == 0) {
        actions_.open_picker();
        return;
    }
    // A send key pressed over another program would paste into the chat behind the agent's back.
    if (QApplication::activeWindow() == nullptr && !target_in_front(actions_.target()))
        return;
    actions_.send_visible_phrase(found->second);
}

}  // namespace quillet::panel
