// The document side of the cloud knowledge base: where its library folder is (the router file,
// else `vell-kb list`), which documents `vell-kb query` names, and the opening text of each.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillet::kb {

inline constexpr const char* VELL_KB_NAME = "vell-kb";
// Read only; written by the knowledge-base tool's own setup.
inline constexpr const char* ROUTER_FILE = "~/.claude/skills/vell-kb-serve-entry/config/kb-router.json";
inline constexpr std::string_view FOLDER_MARK = "\U0001F4C1";  // 📁
inline constexpr std::string_view DOCUMENT_MARK = "\U0001F4C4";  // 📄
inline constexpr std::size_t TOP_DOCS = 3;
inline constexpr std::size_t DOC_CHARS = 4000;  // code points read from each document

// How long each run of vell-kb may take.
struct VellKBToolLimits {
    std::chrono::milliseconds list { std::chrono::seconds(10) };
    std::chrono::milliseconds query { std::chrono::seconds(15) };
};

// vell-kb's full path when it is on the search path, else the bare name.
std::string _vell_kb_bin();

// The router file with the home folder ($HOME) put in for "~".
std::filesystem::path router_file_path();

// The root of the router file's default library (or of its first library with a root), "~"
// expanded; nothing for text of another shape.
std::optional<std::string> _router_root(std::string_view router_text);

// The library folder: the root of the router file's default library (or of its first library
// with a root), "~" expanded and not checked; else the first existing folder that
// `vell-kb list` names after the folder mark; else empty. Every failure on the way is silent.
std::string _resolve_kb_root(std::chrono::milliseconds list_limit = VellKBToolLimits {}.list);

// The paths named after the document mark in `vell-kb query --verbose` output, trimmed, in
// order, without empty ones and repeats.
std::vector<std::string> _parse_doc_paths(std::string_view output);

struct FetchedDoc {
    std::string path;  // as vell-kb named it
    std::string text;  // its first DOC_CHARS code points

    bool operator==(const FetchedDoc&) const = default;
};

// Asks `vell-kb query` for the documents relevant to `question` and reads the first `top_n`,
// those under "processed-data" (and not "_RAW_INDEX") first. A document outside `kb_root`, or
// one that cannot be read as UTF-8, is skipped and not replaced. Never throws for a failed run.
std::vector<FetchedDoc> _fetch_top_docs(const std::string& kb_root, const std::string& question,
    std::chrono::milliseconds query_limit = VellKBToolLimits {}.query, std::size_t top_n = TOP_DOCS);

}  // namespace quillet::kb
