// The inline error bar: failures of a send, a chat read or an AI run, shown in place above the
// draft box with at most one action, until closed, retried, replaced or hidden.
#pragma once

#include <functional>

#include <QPointer>
#include <QWidget>

class QBoxLayout;

namespace quillet::panel {

// Holds the one bar. The draft view places the host directly above its draft box; the host
// takes no room while it holds no bar.
class InlineErrorHost : public QWidget {
public:
    explicit InlineErrorHost(QWidget* parent);

    // Inserts the host into `layout` at `index`; until then a bar is kept but not seen.
    void place(QBoxLayout* layout, int index);

    // Replaces the current bar. `retry`, when given, gets a button labelled `retry_label` that
    // removes the bar and then runs it.
    void show_error(const QString& message, std::function<void()> retry = {},
        const QString& retry_label = QStringLiteral("重试"));
    // Removes the current bar; nothing happens when there is none.
    void hide_error();
    QWidget* bar() const { return bar_; }

private:
    void refresh_visibility();

    QPointer<QWidget> bar_;
    bool placed_ = false;
};

}  // namespace quillet::panel
