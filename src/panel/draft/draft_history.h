// DraftHistory: the bounded undo stack of the draft box, newest on top. There is no redo.
#pragma once

#include <optional>
#include <vector>

#include <QString>

namespace quillet::panel {

class DraftHistory {
public:
    static constexpr int MAX_DEPTH = 20;

    // Empty texts and a repeat of the top are ignored; past MAX_DEPTH the oldest goes.
    void push(const QString& draft);
    // Removes and returns the top, or nothing when empty.
    std::optional<QString> undo();
    void clear();
    int size() const { return static_cast<int>(entries_.size()); }
    bool empty() const { return entries_.empty(); }

private:
    std::vector<QString> entries_;  // oldest first
};

}  // namespace quillet::panel
