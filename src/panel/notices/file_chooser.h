// The system's open-file, save-file and folder choosers behind one seam: a queued choice stands
// in for the chooser, so tests and scripted runs need no person. The panel stops being always on
// top while a chooser is open.
#pragma once

#include <optional>
#include <vector>

#include <QString>

class QWidget;

namespace quillet::panel {

// The chosen file, or none when the chooser was cancelled. `parent` is a widget of the window the
// chooser opens over.
std::optional<QString> choose_open_file(QWidget* parent, const QString& title, const QString& filters);
std::optional<QString> choose_save_file(
    QWidget* parent, const QString& title, const QString& suggested_name, const QString& filters);
// The chosen folder, or none when the chooser was cancelled.
std::optional<QString> choose_folder(QWidget* parent, const QString& title);

// The next chooser takes this instead of opening (none: as if cancelled).
void queue_file_choice(std::optional<QString> path);
// The titles of the choosers that queued choices stood in for, oldest first.
std::vector<QString> answered_file_choosers();
void clear_file_choices();

}  // namespace quillet::panel
