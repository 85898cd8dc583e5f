// Answering real modal dialogs in tests: the dialog's nested event loop blocks the test, so the
// answer is scheduled before the call that opens it.
#pragma once

#include <functional>

class QDialog;

namespace quillet::testing {

// Calls `answer` with the application's modal dialog as soon as one is shown (polled from the
// event loop, given up after `timeout_ms`). `answer` must close the dialog.
void when_modal_shown(std::function<void(QDialog*)> answer, int timeout_ms = 5000);

}  // namespace quillet::testing
