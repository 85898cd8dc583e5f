// The AI and knowledge settings: opening the dialog, its save rules and warnings, and the
// rebuilds it starts.
#pragma once

#include <QString>

class QWidget;

namespace quillet::panel {

class AiSettingsDialog;
class Notices;
class Settings;
struct KbSettings;

class AiSettings {
public:
    // The dialog opens over the panel window `root` on `settings`, which its saves change.
    AiSettings(QWidget* root, Settings& settings, Notices& notices);

    // `_show_ai_settings`: opens the dialog over the panel, or raises the one already open.
    void show_ai_settings();

private:
    void save(AiSettingsDialog* dialog);
    void rebuild(AiSettingsDialog* dialog);
    bool store_and_save(const KbSettings& chosen, QString& error);

    QWidget* root_;
    Settings& settings_;
    Notices& notices_;
};

}  // namespace quillet::panel
