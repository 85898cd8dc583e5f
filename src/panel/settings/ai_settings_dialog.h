// The AI and knowledge settings window: the mode selector, the vault and scope rows shown by
// mode, a status line and the three footer buttons. What saving and rebuilding do is the
// caller's affair (ai_settings.h).
#pragma once

#include <string>

#include <QLatin1StringView>

#include "panel/notices/dialog_frame.h"

class QButtonGroup;
class QLabel;
class QLineEdit;

namespace quillet::panel {

class Settings;

inline constexpr QSize AI_SETTINGS_SIZE { 420, 310 };

class AiSettingsDialog : public DialogFrame {
    Q_OBJECT
public:
    // Opens on the effective mode of `settings` with its vault path and scope. The panel window
    // `root` stops staying on top until the dialog closes.
    AiSettingsDialog(QWidget* root, const Settings& settings);

    // The stored value of the selected mode: "none", "local" or "cloud".
    std::string selected_mode() const;
    void select_mode(const std::string& mode);
    QString vault_text() const;
    QString scope_text() const;

    // While a rebuild runs the three buttons are disabled and the first one says so.
    void set_rebuilding(bool rebuilding);
    void set_status(const QString& text, QLatin1StringView colour);

    // Return and "保存" ask for a save, which closes the dialog only when it succeeds.
    void accept() override;

Q_SIGNALS:
    void save_requested();
    void rebuild_requested();

private:
    void build_mode_row();
    void build_vault_row();
    void build_scope_row();
    void build_footer();
    void browse_vault();
    void show_rows_for_mode();

    QButtonGroup* modes_ = nullptr;
    QWidget* vault_row_ = nullptr;
    QWidget* scope_row_ = nullptr;
    QLineEdit* vault_field_ = nullptr;
    QLineEdit* scope_field_ = nullptr;
    QLabel* status_ = nullptr;
    QList<QPushButton*> buttons_;
};

}  // namespace quillet::panel
