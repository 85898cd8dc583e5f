/*
 * Works on the back of a vector; only trimming touches the front.
 */
#include "panel/draft/draft_history.h"

namespace quillet::panel {

void DraftHistory::push(const QString& draft)
{
    if (draft.isEmpty() || (!entries_.empty() && entries_.back() == draft))
        return;
    entries_.push_back(draft);
    // With 20 entries held, a 21st push removes the first, leaving the second to the 21st.
    if (size() > MAX_DEPTH)
        entries_.erase(entries_.begin());
}

std::optional<QString> DraftHistory::undo()
{
    if (entries_.empty())
        return std::nullopt;
    QString top = std::move(entries_.back());
    entries_.pop_back();
    return top;
}

void DraftHistory::clear()
{
    entries_.clear();
}

}  // namespace quillet::panel
