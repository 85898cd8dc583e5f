// The phrases offered after a chat read: up to three rows under the chat summary, each the phrase's
// text (a click sends it, counted like any phrase sent) and "插入" (into the draft). Hidden while
// nothing matches.
#pragma once

#include <functional>
#include <vector>

#include <QFrame>

#include "common/chat_message.h"
#include "common/json.h"
#include "phrases/phrase_store.h"

class QVBoxLayout;

namespace quillet::panel {

class SendPipeline;

// Sends and counts a phrase of a group; inserts a phrase into the draft.
struct SuggestionActions {
    std::function<void(const std::string& group, const Json& phrase)> send;
    std::function<void(const Json& phrase)> insert;
};

// A row's text: the phrase's preview, cut to this many characters with "…".
inline constexpr int SUGGESTION_PREVIEW_CHARS = 22;

class SuggestionStrip : public QFrame {
public:
    // `library` is read at each offer, so that edits made since are seen.
    SuggestionStrip(const phrases::Library& library, std::function<int(const std::string&, const Json&)> uses,
        SuggestionActions actions, QWidget* parent = nullptr);

    // The phrases that answer `messages`; hidden when none does.
    void offer(const std::vector<ChatMessage>& messages);
    void clear();
    // The phrases offered now, best first.
    const std::vector<Json>& offered() const { return offered_; }

private:
    const phrases::Library& library_;
    std::function<int(const std::string&, const Json&)> uses_;
    SuggestionActions actions_;
    QVBoxLayout* rows_;
    std::vector<Json> offered_;
};

}  // namespace quillet::panel
