// The draft view: the chat summary, the context box, the inline error bar, the draft box, the
// refine toolbar and the action row, shown below the header in "ai" mode (first at every start).
// It reaches the panel's state through PanelApp; the panel calls into it on a target change.
#pragma once

#include <QFrame>
#include <QString>

#include "common/json.h"

class QPlainTextEdit;

namespace quillet::panel {

class PanelApp;

class DraftView : public QFrame {
public:
    DraftView(PanelApp& app, QWidget* parent = nullptr);

    // The draft box's text, trimmed.
    QString ai_get_reply() const;
    // Replaces the draft box's whole text; the draft-changed handler runs.
    void ai_set_reply(const QString& text);
    QPlainTextEdit* draft_box() const { return draft_box_; }

    // The draft-changed handler: runs after every change of the draft box's text.
    void on_draft_modified();
    // A new target: the draft, the chat read and the undo history of the old one go.
    void reset_for_new_target();
    // Brings the main button up to date with reading, generating, sending and the draft.
    void sync_primary_action();
    void insert_phrase_to_draft(const Json& phrase);
    void show_ai_settings();
    // The draft view's shortcuts (undo, settings), bound on the whole panel window.
    void bind_shortcuts(QWidget* window);

private:
    PanelApp& app_;
    QPlainTextEdit* draft_box_;
};

}  // namespace quillet::panel
