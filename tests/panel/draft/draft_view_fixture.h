// A whole panel for the draft view's tests: the simulated desktop, the stand-in AI tool run as
// `tolk` from the search path, its environment switches and the clock undone after each test,
// and the view's widgets by their names.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QString>

#include "common/json.h"
#include "panel/draft/draft_view.h"
#include "panel/support/panel_app_fixture.h"

class QPlainTextEdit;
class QPushButton;

namespace quillet::testing {

class DraftViewTest : public PanelAppFixture {
protected:
    static constexpr int WAIT_MS = 20000;

    void SetUp() override;
    void TearDown() override;

    // Sets an environment variable (the stand-in's switches) until the end of the test.
    void set_env(const char* name, const QByteArray& value);
    // Makes the stand-in log every run (its pid and argument vector); the runs logged so far.
    void log_standin_runs();
    std::vector<Json> standin_runs() const;
    // WeChat Work with three messages in its open chat.
    void start_with_three_messages();

    panel::DraftView& view() const { return app->draft_view(); }
    QPlainTextEdit* box() const { return view().draft_box(); }
    QString status() const;
    QPushButton* button(const QString& name) const;
    bool wait_status(const QString& text) const;
    // The message of the toast on screen, or "" without one.
    QString toast_text() const;
    // The agent's messages that reached WeChat Work's chat, oldest first.
    std::vector<std::string> delivered() const;

private:
    std::map<QByteArray, std::optional<QByteArray>> saved_env_;
};

}  // namespace quillet::testing
