#include "kb/cloud/vell_kb_docs.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>

#include "common/block.h"
#include "common/json.h"
#include "common/text.h"
#include "runner/ai_command.h"
#include "runner/child_run.h"
#include "runner/utf8_stream.h"

namespace quillet::kb {

namespace fs = std::filesystem;

namespace {

// A code point is at most four bytes, so this many bytes always hold DOC_CHARS of valid text.
constexpr std::size_t DOC_BYTES = DOC_CHARS * 4;

// Standard output of one vell-kb run, or nothing when it could not start or ran out of time.
std::optional<runner::ChildRun> run_tool(const runner::ArgumentVector& argv, std::chrono::milliseconds limit)
{
    try {
        runner::ChildRun run = runner::run_child(argv, { .timeout = limit });
        if (run.not_found || run.timed_out)
            return std::nullopt;
        return run;
    } catch (const std::system_error&) {
        return std::nullopt;
    }
}

// For each line holding `mark`, the text after its last occurrence, trimmed.
std::vector<std::string> texts_after_mark(std::string_view output, std::string_view mark)
{
    std::vector<std::string> texts;
    std::istringstream lines { std::string(output) };
    for (std::string line; std::getline(lines, line);) {
        if (const std::size_t at = line.rfind(mark); at != std::string::npos)
            texts.push_back(text::trim(std::string_view(line).substr(at + mark.size())));
    }
    return texts;
}

std::string string_at(const Json& object, const char* key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::optional<std::string> root_from_router()
{
    std::ifstream in(router_file_path(), std::ios::binary);
    if (!in)
        return std::nullopt;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return _router_root(bytes);
}

std::optional<std::string> root_from_list(std::chrono::milliseconds limit)
{
    const auto run = run_tool({ _vell_kb_bin(), "list" }, limit);
    if (!run)
        return std::nullopt;
    for (const std::string& candidate : texts_after_mark(runner::decode_utf8_lossy(run->out), FOLDER_MARK)) {
        std::error_code ec;
        if (!candidate.empty() && fs::is_directory(candidate, ec))
            return candidate;
    }
    return std::nullopt;
}

// The paths under "processed-data" (not "_RAW_INDEX") first, each group in its own order.
void prefer_processed(std::vector<std::string>& paths)
{
    std::stable_partition(paths.begin(), paths.end(), [](const std::string& path) {
        return path.find("processed-data") != std::string::npos
            && path.find("_RAW_INDEX") == std::string::npos;
    });
}

// The file a listed path names, links followed, when it lies inside the library folder. The
// list is another program's output: it must not lead the prompt to files elsewhere.
bool below(const fs::path& real_root, const fs::path& real_path)
{
    const auto [r, f] = std::mismatch(real_root.begin(), real_root.end(), real_path.begin(), real_path.end());
    return r == real_root.end() && f != real_path.end();
}

// Whether a listed path names a place inside the library, a file there or not: links are
// followed as far as they lead.
bool leads_inside(const fs::path& real_root, const std::string& listed)
{
    std::error_code ec;
    const fs::path target = fs::weakly_canonical(real_root / listed, ec);  // an absolute path replaces root
    return !ec && below(real_root, target);
}

std::optional<fs::path> inside_root(const fs::path& real_root, const std::string& listed)
{
    std::error_code ec;
    const fs::path real_file = fs::canonical(real_root / listed, ec);
    if (ec || !fs::is_regular_file(real_file, ec) || !below(real_root, real_file))
        return std::nullopt;
    return real_file;
}

std::optional<std::string> read_opening(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes(DOC_BYTES, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    std::string opening = text::prefix(bytes, DOC_CHARS);
    if (!runner::is_valid_utf8(opening))
        return std::nullopt;
    return opening;
}

}  // namespace

std::string _vell_kb_bin()
{
    return runner::find_on_path(VELL_KB_NAME).value_or(VELL_KB_NAME);
}

fs::path router_file_path()
{
    return expand_user(ROUTER_FILE);
}

// Entries of another shape than the router file's own are passed over.
std::optional<std::string> _router_root(std::string_view router_text)
{
    const std::optional<Json> parsed = try_parse_json_bounded(router_text);
    if (!parsed || !parsed->is_object())
        return std::nullopt;
    const Json& router = *parsed;
    const std::string wanted = string_at(router, "default_active");
    const auto libraries = router.find("libraries");
    if (libraries == router.end() || !libraries->is_array())
        return std::nullopt;
    for (const Json& library : *libraries) {
        if (!library.is_object())
            continue;
        const std::string root = string_at(library, "root");
        if (!root.empty() && (wanted.empty() || string_at(library, "id") == wanted))
            return expand_user(root);
    }
    return std::nullopt;
}

std::string _resolve_kb_root(std::chrono::milliseconds list_limit)
{
    if (auto root = root_from_router())
        return *root;
    return root_from_list(list_limit).value_or("");
}

std::vector<std::string> _parse_doc_paths(std::string_view output)
{
    std::vector<std::string> paths;
    std::set<std::string> seen;
    for (std::string& path : texts_after_mark(output, DOCUMENT_MARK)) {
        if (!path.empty() && seen.insert(path).second)
            paths.push_back(std::move(path));
    }
    return paths;
}

std::vector<FetchedDoc> _fetch_top_docs(const std::string& kb_root, const std::string& question,
    std::chrono::milliseconds query_limit, std::size_t top_n)
{
    if (kb_root.empty())
        return {};
    // "--" keeps a question that starts with a dash from being read as an option.
    const auto run = run_tool({ _vell_kb_bin(), "query", "--verbose", "--", question }, query_limit);
    if (!run || run->status != 0)
        return {};
    const std::string output = runner::decode_utf8_lossy(run->out);
    if (!text::has_non_space(output))
        return {};
    std::error_code ec;
    const fs::path real_root = fs::canonical(kb_root, ec);
    if (ec)
        return {};
    std::vector<std::string> paths = _parse_doc_paths(output);
    // What leads out of the library is never a candidate, so it takes none of the places.
    std::erase_if(paths, [&](const std::string& path) { return !leads_inside(real_root, path); });
    prefer_processed(paths);
    paths.resize(std::min(paths.size(), top_n));
    std::vector<FetchedDoc> docs;
    for (const std::string& path : paths) {
        if (const auto file = inside_root(real_root, path)) {
            if (auto opening = read_opening(*file))
                docs.push_back({ path, std::move(*opening) });
        }
    }
    return docs;
}

}  // namespace quillet::kb
