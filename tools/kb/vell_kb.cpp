// vell-kb stand-in: "list" names the library folder after the folder mark, "query Q --verbose"
// (or "query --verbose -- Q") names the matching documents after the document mark, as the cloud
// knowledge-base tool does.
// The library is the folder in VELL_KB_ROOT, else the demo library beside this source.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/text.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* FOLDER_MARK = "📁";
constexpr const char* DOCUMENT_MARK = "📄";
constexpr std::size_t MAX_DOCUMENTS = 10;

constexpr const char* USAGE = "usage: vell-kb list\n"
                              "       vell-kb query [--verbose] [--] QUESTION [--verbose]\n";

fs::path library_root()
{
    // An empty variable counts as unset. The fallback is a macro that has to be defined when this
    // is compiled.
    const char* root = std::getenv("VELL_KB_ROOT");
    return root && *root ? fs::path(root) : fs::path(VELL_KB_DEMO_LIBRARY);
}

std::string lower_ascii(std::string s)
{
    // The bytes of multi-byte UTF-8 characters lie outside A to Z, so they pass through unchanged
    // and a plain byte search still works on them.
    std::transform(s.begin(), s.end(), s.begin(),
        [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return s;
}

// What a document must contain to count as relevant: each word of the question, and for words
// in Chinese, which has no spaces between words, each pair of neighbouring characters.
std::set<std::string> search_keys(const std::string& question)
{
    std::set<std::string> keys;
    // The characters of the current word, each held as its complete UTF-8 bytes.
    std::vector<std::string> chars;
    // Turns the collected word into keys and empties it for the next one. 保修期 gives 保修期, 保修 and
    // 修期, while OK gives just ok. Repeated spaces find no characters and add nothing.
    const auto flush = [&] {
        if (chars.empty())
            return;
        keys.insert(lower_ascii(quillet::text::join(chars, "")));
        for (std::size_t i = 0; i + 1 < chars.size(); ++i) {
            // A first byte below 0x80 means ASCII, so a pair is made only where its left character
            // is not ASCII.
            if (static_cast<unsigned char>(chars[i][0]) >= 0x80)
                keys.insert(chars[i] + chars[i + 1]);
        }
        chars.clear();
    };
    for (std::size_t pos = 0; pos < question.size();) {
        const std::size_t start = pos;
        // decode_at moves pos past the character it reads, so start to pos is that character's
        // byte range.
        if (quillet::text::is_space(quillet::text::decode_at(question, pos)))
            flush();
        else
            chars.push_back(question.substr(start, pos - start));
    }
    // The last word may have no white space after it, so it is turned into keys here.
    flush();
    return keys;
}

struct Match {
    std::size_t score;
    std::string relative_path;
};

std::vector<Match> find_documents(const fs::path& root, const std::string& question)
{
    // A question of white space alone has no keys, so every document scores zero and none is
    // returned.
    const std::set<std::string> keys = search_keys(question);
    std::vector<Match> matches;
    std::error_code ec;
    // With the error_code overloads a failed step ends the walk and keeps what was found, instead
    // of throwing.
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path& file = it->path();
        if (!it->is_regular_file(ec) || (file.extension() != ".md" && file.extension() != ".txt"))
            continue;
        std::ifstream in(file, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        const std::string haystack = lower_ascii(content.str());
        // Counts how many different keys occur, not how often, so a document gains nothing by
        // repeating a word.
        const auto score = static_cast<std::size_t>(std::count_if(keys.begin(), keys.end(),
            [&](const std::string& key) { return haystack.find(key) != std::string::npos; }));
        if (score > 0)
            matches.push_back({ score, fs::relative(file, root, ec).generic_string() });
    }
    // Directory order is unspecified, so equal scores are settled by path to keep the ranking the
    // same from run to run.
    std::sort(matches.begin(), matches.end(), [](const Match& a, const Match& b) {
        return a.score != b.score ? a.score > b.score : a.relative_path < b.relative_path;
    });
    // Cut after sorting, so the lowest-ranked documents are the ones dropped.
    if (matches.size() > MAX_DOCUMENTS)
        matches.resize(MAX_DOCUMENTS);
    return matches;
}

int list()
{
    const fs::path root = library_root();
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        std::cerr << "vell-kb: 知识库目录不存在: " << root.string() << '\n';
        return 1;
    }
    // Made absolute because the root may have been given relative to the working directory.
    std::cout << "已配置的知识库：\n  * demo  " << FOLDER_MARK << ' ' << fs::absolute(root).string() << '\n';
    return 0;
}

// Prints the ranked matches, with score and document mark in verbose mode only. Finding nothing is
// still a success with status 0; status 1 means that the library folder does not exist.
int query(const std::string& question, bool verbose)
{
    const fs::path root = library_root();
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        std::cerr << "vell-kb: 知识库目录不存在: " << root.string() << '\n';
        return 1;
    }
    const std::vector<Match> matches = find_documents(root, question);
    if (verbose)
        std::cout << "查询：" << question << '\n';
    // Counts what is left after the cap, so the number stays at or below MAX_DOCUMENTS.
    std::cout << "命中 " << matches.size() << " 篇文档\n";
    for (std::size_t i = 0; i < matches.size(); ++i) {
        std::cout << "  " << i + 1 << ". ";
        if (verbose)
            std::cout << "相关度 " << matches[i].score << ' ' << DOCUMENT_MARK << ' ';
        std::cout << matches[i].relative_path << '\n';
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0] == "list")
        return list();
    if (!args.empty() && args[0] == "query") {
        // Options anywhere before "--"; after it everything is the question, dashes and all.
        bool verbose = false;
        bool options_ended = false;
        std::vector<std::string> questions;
        bool unknown_option = false;
        for (std::size_t i = 1; i < args.size(); ++i) {
            // Only the first -- is consumed; a second one is taken as a question.
            if (!options_ended && args[i] == "--")
                options_ended = true;
            else if (!options_ended && args[i] == "--verbose")
                verbose = true;
            else if (!options_ended && args[i].starts_with('-'))
                unknown_option = true;
            else
                questions.push_back(args[i]);
        }
        // The question has to be a single argument, so several words need quoting. "query -- -x"
        // searches for -x, while "query -x" falls through to the usage text and status 2.
        if (questions.size() == 1 && !unknown_option)
            return query(questions[0], verbose);
    }
    std::cerr << USAGE;
    return 2;
}
