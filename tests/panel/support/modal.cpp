/*
 * Polls every 5 ms with a timer owned by the application object, so the check goes on running
 * inside the nested event loop that an open dialog spins.
 */
#include "panel/support/modal.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

#include <memory>

namespace quillet::testing {

void when_modal_shown(std::function<void(QDialog*)> answer, int timeout_ms)
{
    auto* poll = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(poll, &QTimer::timeout, poll, [poll, clock, timeout_ms, answer = std::move(answer)] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        const bool shown = dialog && dialog->isVisible();
        if (!shown && clock->elapsed() < timeout_ms)
            return;
        // Stopped before the answer runs, since an answer that spins the event loop could
        // otherwise be entered again.
        poll->stop();
        poll->deleteLater();
        if (shown)
            answer(dialog);
    });
    poll->start(5);
}

}  // namespace quillet::testing
