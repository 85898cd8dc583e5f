/*
 * Picks the note that overlaps a question most and returns its opening paragraph.
 * best_note_excerpt gathers the paths, reads each file whole and compares its character pairs with
 * the question's, while note_excerpt supplies the text to return. Nothing is kept between calls,
 * so every call reads the files again.
 */
#include "notes.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "common/text.h"

namespace quillet::standin {

namespace {

constexpr std::size_t EXCERPT_LENGTH = 200;
// Limits the combined list over all folders. Explicitly listed files count towards it but are not
// dropped themselves.
constexpr std::size_t MAX_FOLDER_NOTES = 500;

std::string read_text(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Adjacent pairs of characters that are not white space or punctuation of the ASCII range.
std::set<std::u32string> pairs_of(const std::string& s)
{
    std::u32string chars;
    for (std::size_t pos = 0; pos < s.size();) {
        const char32_t c = text::decode_at(s, pos);
        if (!text::is_space(c) && (c > 0x7F || std::isalnum(static_cast<int>(c))))
            chars.push_back(c);
    }
    std::set<std::u32string> pairs;
    // Skipped characters leave no gap, so "a, b" yields the pair "ab". Testing i + 1 keeps an
    // empty text from wrapping the unsigned size.
    for (std::size_t i = 0; i + 1 < chars.size(); ++i)
        pairs.insert(chars.substr(i, 2));
    return pairs;
}

std::vector<std::filesystem::path> candidate_files(
    const std::vector<std::string>& files, const std::vector<std::string>& folders)
{
    std::vector<std::filesystem::path> out(files.begin(), files.end());
    for (const std::string& folder : folders) {
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
             !ec && it != std::filesystem::recursive_directory_iterator() && out.size() < MAX_FOLDER_NOTES;
             it.increment(ec)) {
            if (it->is_regular_file(ec) && it->path().extension() == ".md")
                out.push_back(it->path());
        }
    }
    return out;
}

}  // namespace

std::string note_excerpt(const std::string& markdown)
{
    std::string_view body = markdown;
    if (body.starts_with("---\n")) {
        // The search starts at the newline that ends the opening line, so front matter with
        // nothing in it closes too. If no closing line exists, the whole text stays the body.
        const std::size_t close = body.find("\n---", 3);
        if (close != std::string_view::npos) {
            const std::size_t next_line = body.find('\n', close + 4);
            body = next_line == std::string_view::npos ? std::string_view() : body.substr(next_line + 1);
        }
    }
    std::string paragraph;
    std::istringstream lines { std::string(body) };
    for (std::string line; std::getline(lines, line);) {
        const std::string trimmed = text::trim(line);
        if (trimmed.starts_with("#"))
            continue;
        if (trimmed.empty()) {
            if (!paragraph.empty())
                break;
            continue;
        }
        // Wrapped lines are joined with no space between them.
        paragraph += trimmed;
    }
    if (text::length(paragraph) > EXCERPT_LENGTH)
        paragraph = text::prefix(paragraph, EXCERPT_LENGTH) + "…";
    return paragraph;
}

std::optional<std::string> best_note_excerpt(const std::string& question,
    const std::vector<std::string>& files, const std::vector<std::string>& folders)
{
    const std::set<std::u32string> wanted = pairs_of(question);
    std::optional<std::string> best;
    std::size_t best_score = 0;
    for (const std::filesystem::path& file : candidate_files(files, folders)) {
        const std::string note = read_text(file);
        const std::set<std::u32string> have = pairs_of(note);
        std::size_t score = 0;
        for (const std::u32string& pair : wanted)
            score += have.count(pair);
        const std::string excerpt = note_excerpt(note);
        // A note with no excerpt does not raise the bar, so one made of headings alone cannot shut
        // out a weaker match. For the question 保修期 the pairs are 保修 and 修期, and a note containing
        // just 保修 scores 1.
        if (score > best_score && !excerpt.empty()) {
            best_score = score;
            best = excerpt;
        }
    }
    return best;
}

}  // namespace quillet::standin
