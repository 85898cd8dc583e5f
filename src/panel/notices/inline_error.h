// The inline error bar: failures of a send, a chat read or an AI run, shown in place in the view
// the agent is in (above the draft box, above the phrase cards) with at most one action, until
// closed, retried, replaced or hidden.
#pragma once

#include <functional>
#include <vector>

#include <QPointer>
#include <QWidget>

class QBoxLayout;

namespace quillet::panel {

// Holds the one bar. Each view gives the host a place; the host moves into the place of the view
// being shown, so that a failure is seen whichever view the agent is in. It takes no room while it
// holds no bar.
class InlineErrorHost : public QWidget {
public:
    explicit InlineErrorHost(QWidget* parent);

    // The host's place in `view`: `index` of `layout`. The host goes there now when the view is
    // visible, and whenever the view is shown; until it has a place a bar is kept but not seen.
    void add_place(QWidget* view, QBoxLayout* layout, int index);

    // Replaces the current bar. `retry`, when given, gets a button labelled `retry_label` that
    // removes the bar and then runs it.
    void show_error(const QString& message, std::function<void()> retry = {},
        const QString& retry_label = QStringLiteral("重试"));
    // Removes the current bar; nothing happens when there is none.
    void hide_error();
    QWidget* bar() const { return bar_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Place {
        QPointer<QWidget> view;
        QPointer<QBoxLayout> layout;
        int index = 0;
    };

    void move_to(const Place& place);
    void refresh_visibility();

    QPointer<QWidget> bar_;
    std::vector<Place> places_;
    QPointer<QBoxLayout> layout_;  // where the host stands now
};

}  // namespace quillet::panel
