// The stand-in AI tool's reading of knowledge notes: the note among the files or folders it was
// given that best matches a question, and a sendable excerpt of it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quillet::standin {

// The first paragraph of a note's body (front matter and headings skipped), at most 200 characters.
std::string note_excerpt(const std::string& markdown);

// The excerpt of the note that shares the most character pairs with `question`, from `files`
// (tried in order, so the first wins ties) and Markdown files under `folders`; none when no
// note shares anything.
std::optional<std::string> best_note_excerpt(const std::string& question,
    const std::vector<std::string>& files, const std::vector<std::string>& folders);

}  // namespace quillet::standin
