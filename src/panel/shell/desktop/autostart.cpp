/*
 * Keeps a desktop entry in the autostart folder in step with a boolean in the settings. The free
 * functions work on the file alone, and a failed write or removal reaches change_entry as an
 * IoError, which it turns into a text for the agent. set_enabled changes the file first and the
 * setting second, undoing the file when the save fails. apply_setting goes from the stored setting
 * to the file and touches it only where the two differ.
 */
#include "panel/shell/desktop/autostart.h"

#include <cstdlib>
#include <optional>
#include <system_error>

#include <QCoreApplication>

#include "common/atomic_file.h"
#include "panel/notices/file_error.h"
#include "panel/notices/notices.h"
#include "panel/shell/settings.h"

namespace quillet::panel {

namespace fs = std::filesystem;

namespace {

const QString FAILED = QStringLiteral("开机启动设置失败：");

// The Exec key's quoting (inside double quotes `"`, `` ` ``, `$` and `\` take a backslash, `%`
// is doubled), then the escapes of any string value of a desktop entry.
std::string exec_quoted(const std::string& path)
{
    // A path /a$b becomes "/a\$b" in this first pass and "/a\\$b" in the second; one backslash in
    // the path ends up as four, and 50% as 50%%.
    std::string quoted = "\"";
    for (const char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    quoted += '"';
    std::string value;
    // Runs over the quoted text rather than the path, because the backslashes just added need
    // doubling too: a reader undoes the string escapes first and the quoting after.
    for (const char c : quoted) {
        switch (c) {
        case '\\':
            value += "\\\\";
            break;
        case '\n':
            value += "\\n";
            break;
        case '\t':
            value += "\\t";
            break;
        case '\r':
            value += "\\r";
            break;
        default:
            value += c;
        }
    }
    return value;
}

bool entry_present()
{
    std::error_code ec;
    return fs::exists(autostart_file(), ec);
}

}  // namespace

fs::path autostart_file()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    fs::path base;
    // Only an absolute path counts; a relative or empty value falls back to $HOME/.config, and
    // without a HOME to /.config.
    if (xdg != nullptr && *xdg == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = fs::path(home != nullptr && *home != '\0' ? home : "/") / ".config";
    }
    return base / "autostart" / "quillet.desktop";
}

std::string autostart_entry(const fs::path& program)
{
    // apply_setting compares this text whole, so a line changed here makes it rewrite an enabled
    // entry at the next start.
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Quillet\n"
           "Comment=Side panel with quick replies and AI drafts for customer-service chats\n"
           "Comment[zh_CN]=客服聊天的快捷回复与 AI 草稿侧边栏\n"
           "Exec="
        + exec_quoted(program.string())
        + "\n"
          "Icon=quillet\n"
          "Terminal=false\n"
          "X-GNOME-Autostart-enabled=true\n";
}

void write_autostart_entry(const fs::path& program)
{
    write_file_atomic(autostart_file(), autostart_entry(program));
}

void remove_autostart_entry()
{
    const fs::path file = autostart_file();
    std::error_code ec;
    // For a file already gone, remove returns false with no error set, so removing twice is fine
    // and only a real failure throws.
    if (!fs::remove(file, ec) && ec)
        throw IoError("cannot remove " + file.string() + ": " + ec.message());
}

Autostart::Autostart(Settings& settings, Notices& notices, fs::path program)
    : settings_(settings)
    , notices_(notices)
    , program_(program.empty() ? fs::path(QCoreApplication::applicationFilePath().toStdString())
                               : std::move(program))
{
}

bool Autostart::enabled() const
{
    const auto stored = settings_.values().find(AUTOSTART_KEY);
    if (stored != settings_.values().end() && stored->is_boolean())
        return stored->get<bool>();
    return entry_present();
}

std::optional<QString> Autostart::change_entry(bool on) const
{
    try {
        on ? write_autostart_entry(program_) : remove_autostart_entry();
        return std::nullopt;
    } catch (const IoError& e) {
        return file_error_message(FAILED, e) + QStringLiteral("\n请检查磁盘空间或文件权限。");
    }
}

void Autostart::set_enabled(bool on)
{
    // Taken before the file changes, since this is the state a failed save goes back to.
    const bool was_present = entry_present();
    if (const std::optional<QString> failure = change_entry(on)) {
        notices_.show_warning(*failure);
        return;
    }
    QString error;
    if (settings_.save(Json { { AUTOSTART_KEY, on } }, &error))
        return;
    // The setting would put the entry back as it was at the next start: do it now.
    if (was_present != on)
        change_entry(was_present);  // its failure is of no more use to the agent than the one below
    settings_.save(Json { { AUTOSTART_KEY, was_present } });
    notices_.show_warning(FAILED + error);
}

void Autostart::apply_setting()
{
    const auto stored = settings_.values().find(AUTOSTART_KEY);
    if (stored == settings_.values().end() || !stored->is_boolean())
        return;
    const bool on = stored->get<bool>();
    if (!on && !entry_present())
        return;
    // An entry written for another program path differs in its Exec line and is replaced; an
    // identical one is left alone.
    if (on) {
        try {
            if (read_file(autostart_file()) == autostart_entry(program_))
                return;
        } catch (const IoError&) {
            // Missing or unreadable: written below.
        }
    }
    // No dialog at start: the agent learns of it without having to answer.
    if (const std::optional<QString> failure = change_entry(on))
        notices_.show_toast(*failure);
}

}  // namespace quillet::panel
