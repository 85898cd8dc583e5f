/*
 * Keeps two process-wide lists: answers still waiting and dialogs already answered. Taking an
 * answer moves one entry out of the first and adds one to the second. With one answer queued and
 * two dialogs asked, the second gets nothing and leaves no record.
 */
#include "panel/notices/dialog_answers.h"

#include <deque>

namespace quillet::panel {

namespace {

// Only the interface thread opens dialogs, so the queue needs no lock.
std::deque<DialogAnswer>& queue()
{
    static std::deque<DialogAnswer> answers;
    return answers;
}

std::vector<AnsweredDialog>& record()
{
    static std::vector<AnsweredDialog> dialogs;
    return dialogs;
}

}  // namespace

void queue_dialog_answer(DialogAnswer answer)
{
    queue().push_back(std::move(answer));
}

std::optional<DialogAnswer> take_dialog_answer(const QString& title, const QString& message)
{
    if (queue().empty())
        return std::nullopt;
    DialogAnswer answer = std::move(queue().front());
    queue().pop_front();
    record().push_back({ title, message });
    return answer;
}

std::vector<AnsweredDialog> answered_dialogs()
{
    // Returns a copy, which a later clear does not empty.
    return record();
}

void clear_dialog_answers()
{
    queue().clear();
    record().clear();
}

}  // namespace quillet::panel
