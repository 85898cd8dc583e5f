// Answers to the panel's modal dialogs given ahead of time: while one is queued, asking the
// agent takes it instead of opening a dialog, so tests and scripted runs need no person.
#pragma once

#include <optional>
#include <vector>

#include <QString>

namespace quillet::panel {

struct DialogAnswer {
    bool accepted = true;  // confirmed (input, yes/no) or simply closed (alerts)
    QString text;  // what the input dialog's field holds
};

// A dialog that a queued answer stood in for.
struct AnsweredDialog {
    QString title;
    QString message;  // the prompt or message
};

void queue_dialog_answer(DialogAnswer answer);

// The oldest queued answer, recording the dialog it answers; none when nothing is queued.
std::optional<DialogAnswer> take_dialog_answer(const QString& title, const QString& message);

// The dialogs answered from the queue so far, oldest first.
std::vector<AnsweredDialog> answered_dialogs();

// Drops the queued answers and the record.
void clear_dialog_answers();

}  // namespace quillet::panel
