// The knowledge capture form: the title, scenario, tags and reply of a new vault note, checked
// and written through the vault writer; the agent corrects what the AI proposed.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QDialog>

#include "panel/draft/kb_entry_form.h"
#include "panel/notices/notices.h"

class QLineEdit;
class QPlainTextEdit;

namespace quillet::panel {

class KbSaveDialog : public QDialog {
public:
    // `vault_path` is asked at each save, so that the folder in force at that moment is used.
    KbSaveDialog(QWidget* parent, const KbFormFields& fields, const QString& reply,
        const QString& source_name, std::function<std::string()> vault_path);

    // Shows the form and waits until it closes: the written note's full path after a successful
    // save, none after a cancel or an unexpected error.
    std::optional<std::string> run();

    // "保存到 Vault": checks the title, writes the note and closes; a file-system error keeps
    // the form open with everything entered, so that the save can be tried again.
    void save();

private:
    QWidget* build_header();
    QWidget* build_body(const KbFormFields& fields, const QString& reply);
    QWidget* build_footer();

    Notices notices_;  // the form's warnings, over the form
    QString source_name_;
    std::function<std::string()> vault_path_;
    QLineEdit* title_ = nullptr;
    QPlainTextEdit* scenario_ = nullptr;
    QLineEdit* tags_ = nullptr;
    QPlainTextEdit* reply_ = nullptr;
    std::optional<std::string> saved_path_;
};

}  // namespace quillet::panel
