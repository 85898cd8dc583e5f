/*
 * Runs the command-line tool: it reads the arguments, calls the index or search functions and
 * prints each result as one line of JSON. run_cli answers help and version itself and leaves the
 * other commands to run, which parses the arguments with the options that command allows. Results
 * go to `out` and complaints to `err`. The exit status is 0 for success, 2 for a wrong call and 1
 * for another failure. An empty argument list must be caught in run_cli, because run and parse
 * read the first element.
 */
#include "kb/kb_cli.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <stdexcept>

#include "common/json.h"
#include "common/version.h"
#include "kb/search/kb_ask.h"
#include "kb/search/kb_search.h"

namespace quillet::kb {

namespace {

constexpr const char* USAGE = "usage: quillet-kb rebuild VAULT [--db PATH]\n"
                              "       quillet-kb update VAULT [--db PATH]\n"
                              "       quillet-kb search --vault VAULT [--top-k N] [--db PATH] [--] QUERY\n"
                              "       quillet-kb ask --vault VAULT [--top-k N] [--db PATH] [--] CHAT_TEXT\n"
                              "       quillet-kb --help | --version\n";

// A type of its own so that run_cli can tell a wrong call from a failure of the work, and add the
// usage text.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Command {
    std::string name;
    std::string operand;  // VAULT, QUERY or CHAT_TEXT
    // Keyed by the name with its dashes, such as "--db".
    std::map<std::string, std::string> options;
};

// Options are "--name value"; everything else is the one operand, and after "--" everything
// is, so that a query may begin with "--".
Command parse(const std::vector<std::string>& args, const std::vector<std::string>& allowed)
{
    // The first argument is the command's name, not the program's, so the loop starts at 1.
    Command command { args.at(0), {}, {} };
    bool have_operand = false;
    bool options_ended = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--" && !options_ended) {
            // Only the first "--" is swallowed: after it "--x" is taken as the operand, and so is
            // a second "--".
            options_ended = true;
        } else if (arg.starts_with("--") && !options_ended) {
            if (std::find(allowed.begin(), allowed.end(), arg) == allowed.end())
                throw UsageError("unknown option " + arg);
            if (i + 1 == args.size())
                throw UsageError(arg + " needs a value");
            // The next argument is the value whatever it looks like, even one beginning with "--".
            // A repeated option keeps its last value.
            command.options[arg] = args[++i];
        } else if (have_operand) {
            // A query of several words must therefore arrive as one quoted argument.
            throw UsageError("unexpected argument " + arg);
        } else {
            command.operand = arg;
            have_operand = true;
        }
    }
    // Asks whether an operand was given, not whether it is empty: an explicit "" gets through.
    if (!have_operand)
        throw UsageError(command.name + " needs "
            + (command.name == "search"     ? "a query"
                    : command.name == "ask" ? "the chat text"
                                            : "a vault folder"));
    return command;
}

// An option that is absent and one given as "" look the same to the callers, which take both as
// not set.
std::string option(const Command& command, const std::string& name)
{
    const auto it = command.options.find(name);
    return it == command.options.end() ? std::string() : it->second;
}

int parse_top_k(const std::string& value)
{
    int n = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    // The whole text must be the number: "12x" stops before its end, "99999999999" overflows int
    // and sets ec, "0" and "-3" fail the last test. A leading space or "+" is refused as well.
    if (value.empty() || ec != std::errc() || end != value.data() + value.size() || n <= 0)
        throw UsageError("--top-k needs a positive whole number, not \"" + value + "\"");
    return n;
}

// Stored paths are file names as the disk has them and need not be UTF-8.
void print(std::ostream& out, const Json& line)
{
    // The default handler would throw on bytes that are not UTF-8; this one prints a replacement
    // character, so such a path may differ from the name on disk. The -1 keeps the object on one
    // line.
    out << line.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
}

Json hit_json(const SearchResult& hit)
{
    return Json { { "path", hit.path }, { "title", hit.title }, { "scenario", hit.scenario },
        { "tags", hit.tags }, { "snippet", hit.snippet }, { "score", hit.score } };
}

int run(const std::vector<std::string>& args, std::ostream& out)
{
    const std::string& name = args.at(0);
    if (name == "rebuild" || name == "update") {
        // Parsed before any work starts, so a wrong option leaves the index untouched.
        const Command command = parse(args, { "--db" });
        if (name == "rebuild") {
            print(out, Json { { "visited", rebuild_index(command.operand, option(command, "--db")) } });
        } else {
            const UpdateCounts counts = update_index(command.operand, option(command, "--db"));
            Json line { { "added", counts.added }, { "deleted", counts.deleted },
                { "skipped", counts.skipped } };
            // The key is left out when nothing was set aside, so a reader of the output must not
            // count on it.
            if (!counts.set_aside.empty())
                line["set_aside"] = counts.set_aside;
            print(out, line);
        }
        return 0;
    }
    if (name == "search" || name == "ask") {
        const Command command = parse(args, { "--vault", "--top-k", "--db" });
        const std::string vault = option(command, "--vault");
        if (vault.empty())
            throw UsageError(name + " needs --vault VAULT");
        const std::string top_k_text = option(command, "--top-k");
        // An unset limit means 15 hits for search and 5 for ask; "--top-k" with an empty value
        // also ends up here and not in parse_top_k.
        const int top_k = top_k_text.empty() ? (name == "search" ? 15 : 5) : parse_top_k(top_k_text);
        const std::string db = option(command, "--db");
        // No hits print nothing and still count as success.
        for (const SearchResult& hit : name == "search" ? search(command.operand, vault, top_k, db)
                                                        : ask(command.operand, vault, top_k, db))
            print(out, hit_json(hit));
        return 0;
    }
    throw UsageError("unknown command " + name);
}

}  // namespace

int run_cli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (!args.empty() && args[0] == "--version") {
        out << "quillet-kb " << VERSION << '\n';
        return 0;
    }
    // Usage that was asked for is a result and goes to `out` with status 0; a call without
    // arguments is a mistake and gets it on `err` with 2.
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        (args.empty() ? err : out) << USAGE;
        return args.empty() ? 2 : 0;
    }
    try {
        return run(args, out);
    } catch (const UsageError& e) {
        // This handler has to stand before the general one, which would otherwise catch UsageError
        // too, as it derives from std::exception.
        err << "quillet-kb: " << e.what() << '\n' << USAGE;
        return 2;
    } catch (const std::exception& e) {
        // Lines printed before the failure remain on `out`, so only the status tells whether the
        // output is complete.
        err << "quillet-kb: " << e.what() << '\n';
        return 1;
    }
}

}  // namespace quillet::kb
