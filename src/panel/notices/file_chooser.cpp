/*
 * Each chooser function first looks for a queued choice and returns it at once, recording the
 * title. Only when the queue is empty does it pause the window's topmost state and open the system
 * chooser, whose empty path becomes none.
 */
#include "panel/notices/file_chooser.h"

#include <deque>
#include <vector>

#include <QFileDialog>

#include "panel/notices/topmost.h"

namespace quillet::panel {

namespace {

// Only the interface thread opens choosers, so the queue needs no lock.
std::deque<std::optional<QString>>& queue()
{
    static std::deque<std::optional<QString>> choices;
    return choices;
}

std::vector<QString>& record()
{
    static std::vector<QString> titles;
    return titles;
}

// The outer optional tells whether anything was queued, the inner one what was chosen. After
// queue_file_choice(std::nullopt) the result holds a value that is itself empty: the caller
// reports a cancelled chooser and opens nothing. An empty outer optional means the real chooser
// must open.
std::optional<std::optional<QString>> take_choice(const QString& title)
{
    if (queue().empty())
        return std::nullopt;
    std::optional<QString> choice = std::move(queue().front());
    queue().pop_front();
    record().push_back(title);
    return choice;
}

std::optional<QString> non_empty(const QString& path)
{
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

}  // namespace

std::optional<QString> choose_open_file(QWidget* parent, const QString& title, const QString& filters)
{
    if (auto queued = take_choice(title))
        return *queued;
    // Lives until the function returns, so it spans the whole modal chooser. `parent` is
    // dereferenced here and must not be null, though a queued choice returns before using it.
    const TopmostPause pause(parent->window());
    return non_empty(QFileDialog::getOpenFileName(parent, title, QString(), filters));
}

std::optional<QString> choose_save_file(
    QWidget* parent, const QString& title, const QString& suggested_name, const QString& filters)
{
    if (auto queued = take_choice(title))
        return *queued;
    const TopmostPause pause(parent->window());
    return non_empty(QFileDialog::getSaveFileName(parent, title, suggested_name, filters));
}

std::optional<QString> choose_folder(QWidget* parent, const QString& title)
{
    if (auto queued = take_choice(title))
        return *queued;
    const TopmostPause pause(parent->window());
    return non_empty(QFileDialog::getExistingDirectory(parent, title));
}

void queue_file_choice(std::optional<QString> path)
{
    queue().push_back(std::move(path));
}

std::vector<QString> answered_file_choosers()
{
    return record();
}

void clear_file_choices()
{
    queue().clear();
    record().clear();
}

}  // namespace quillet::panel
