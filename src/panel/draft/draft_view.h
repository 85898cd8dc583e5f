// The draft view: the chat summary, the knowledge row, the context box, the inline error bar, the
// draft box, the refine toolbar, the source caption and the action row, shown below the header
// in "ai" mode (first at every start). It keeps the draft's state on the interface thread; reads,
// generations and refinements run on workers that hand their outcome back here.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QFrame>
#include <QString>

#include "ai/local_reply_cmd.h"
#include "common/chat_message.h"
#include "common/json.h"
#include "panel/draft/draft_box.h"
#include "panel/draft/draft_history.h"
#include "runner/cancel_token.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace quillet::panel {

class AiSettings;
class ClientStatus;
class GroundingNotes;
class LoadingAnimation;
class Notices;
class OutlinedFrame;
class PanelButton;
class RefineToolbar;
class SendPipeline;
class Settings;
class SuggestionStrip;

class DraftView : public QFrame {
public:
    // Reads and sends with the target of `status` through `sends`; the AI requests take their
    // knowledge keys from `settings`. `show_view` brings the draft view forward
    // (`_switch_mode("ai")`) when a phrase is inserted.
    DraftView(Notices& notices, const Settings& settings, ClientStatus& status, SendPipeline& sends,
        AiSettings& ai_settings, std::function<void()> show_view, QWidget* parent = nullptr);
    ~DraftView() override;

    // The draft box's text, trimmed.
    QString ai_get_reply() const;
    // Replaces the draft box's whole text; the draft-changed handler runs.
    void ai_set_reply(const QString& text);
    QPlainTextEdit* draft_box() const { return draft_box_; }
    // The messages of the last chat read, oldest first; empty before any.
    const std::vector<ChatMessage>& last_read() const { return ai_messages_; }

    // The draft-changed handler: runs after every change of the draft box's text.
    void on_draft_modified();
    // A new target: the draft, the chat read and the undo history of the old one go.
    void reset_for_new_target();
    // Brings the main button up to date with reading, generating, sending and the draft.
    void sync_primary_action();
    void insert_phrase_to_draft(const Json& phrase);
    // The phrases offered after each read, shown under the chat summary; the view owns the strip.
    void set_suggestions(SuggestionStrip* strip);
    SuggestionStrip* suggestions() const { return suggestions_; }
    void show_ai_settings();
    // The draft view's shortcuts (undo), bound on the whole panel window: Ctrl+Z undoes the draft
    // whichever widget has the focus, text inputs included.
    void bind_shortcuts(QWidget* window);

    // --- Entry points of the buttons and menus
    void ai_read_and_generate();
    void ai_regenerate();
    void ai_cancel_generation();
    void ai_refine(const QString& instruction);
    void ai_refine_custom();
    void ai_undo_draft();
    void ai_copy_reply();
    void ai_clear_reply();
    // Logs the draft's difference from the AI's draft, then hands the text to the send pipeline.
    void ai_send_reply();
    // "存入知识库…": the AI's proposal for a vault note about the draft, then the form.
    void ai_kb_capture_async();
    void ai_overflow_menu();
    void toggle_context();

    // The AI's last draft, trimmed; empty when the draft did not come from the AI.
    const QString& ai_origin_draft() const { return ai_origin_draft_; }
    const DraftHistory& draft_history() const { return draft_history_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_summary_card(QVBoxLayout* column);
    QPlainTextEdit* context_box();
    void build_bottom(QVBoxLayout* column);
    void set_border(const QString& colour);

    void ai_set_status(const QString& text);
    void ai_set_context(const QString& text);
    void set_context_summary(const QString& summary);
    void ai_set_refine_enabled(bool enabled);
    void push_draft_history(const QString& draft);
    void clear_draft_history();
    bool draft_has_text() const;

    // Reading and generating (draft_generation.cpp).
    void ai_after_read(const std::vector<ChatMessage>& messages);
    void ai_read_failed(const QString& message);
    void ai_generate_async(const std::vector<ChatMessage>& messages);
    void ai_stream_append(const QString& piece);
    void ai_generation_done(const QString& reply, const ai::VaultGrounding& grounding);
    // The source caption and the notes under it, emptied by a send and by clearing the draft.
    void clear_source();
    void ai_generation_cancelled();
    void ai_generation_failed(const QString& message);
    void end_generating();

    // Knowledge capture (draft_capture.cpp).
    void ai_kb_capture_done(const std::optional<Json>& entry, const QString& reply);
    void show_kb_save_dialog(
        const std::optional<Json>& entry, const QString& reply, const QString& source_name);

    // Refinement outcomes (draft_refine.cpp).
    void ai_refine_done(const QString& text, const QString& draft);
    void ai_refine_cancelled(const QString& draft);
    void ai_refine_failed(const QString& message);

    Notices& notices_;
    const Settings& settings_;
    ClientStatus& status_;
    SendPipeline& sends_;
    AiSettings& ai_settings_;
    std::function<void()> show_view_;
    QWidget* shortcut_window_ = nullptr;
    QLabel* status_line_ = nullptr;
    QPushButton* summary_button_ = nullptr;
    OutlinedFrame* kb_row_ = nullptr;
    QVBoxLayout* context_slot_ = nullptr;
    QPlainTextEdit* context_box_ = nullptr;  // made on first use: context_box()
    OutlinedFrame* context_frame_ = nullptr;  // around it
    DraftBox* draft_box_ = nullptr;
    OutlinedFrame* draft_frame_ = nullptr;
    QVBoxLayout* suggestion_slot_ = nullptr;
    SuggestionStrip* suggestions_ = nullptr;
    RefineToolbar* toolbar_ = nullptr;
    QLabel* source_caption_ = nullptr;
    GroundingNotes* grounding_notes_ = nullptr;
    PanelButton* primary_button_ = nullptr;
    QPushButton* overflow_button_ = nullptr;
    std::unique_ptr<LoadingAnimation> anim_;

    std::vector<ChatMessage> ai_messages_;
    std::string generating_vault_;  // the vault folder of the generation under way
    bool ai_reading_ = false;
    bool ai_generating_ = false;
    bool ai_kb_capturing_ = false;
    std::shared_ptr<runner::CancelToken> ai_cancel_;
    bool ai_stream_started_ = false;
    QString ai_origin_draft_;
    DraftHistory draft_history_;
    bool ctx_expanded_ = false;
};

}  // namespace quillet::panel
