// Development stand-in for the AI command-line tool `tolk`: honours its options and output
// contract and answers from the prompt by simple rules; TOLK_* variables make it misbehave.
#include <string>
#include <vector>

#include <unistd.h>

#include "answers.h"
#include "common/json.h"
#include "faults.h"
#include "output.h"

namespace {

int usage_error(const std::string& message)
{
    quillet::standin::write_all(STDERR_FILENO, "tolk: " + message + "\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace quillet::standin;
    const std::vector<std::string> args(argv, argv + argc);
    log_line(quillet::Json { { "pid", ::getpid() }, { "argv", args } }.dump(
        -1, ' ', false, quillet::Json::error_handler_t::replace));
    if (args.size() < 2)
        return usage_error("no prompt given");
    Request request;
    request.prompt = args.back();
    // Every option comes before the prompt, which is always the last argument.
    for (std::size_t i = 1; i + 1 < args.size(); ++i) {
        const std::string& option = args[i];
        const bool takes_value = option == "--tools" || option == "--add-dir" || option == "--add-file";
        if (takes_value && i + 2 >= args.size())
            return usage_error("option " + option + " needs a value");
        if (option == "--add-dir")
            request.folders.push_back(args[i + 1]);
        else if (option == "--add-file")
            request.files.push_back(args[i + 1]);
        else if (!takes_value && option != "--code" && option != "-p" && option != "--no-session-persistence")
            return usage_error("unknown option " + option);
        i += takes_value ? 1 : 0;
    }
    const std::string fixed = env_text("TOLK_ANSWER");
    const std::string answer = fixed.empty() ? compose_answer(request) : fixed;
    const StreamSettings settings = stream_settings();
    if (auto status = run_fault(answer, settings))
        return *status;
    stream_answer(answer, settings);
    return 0;
}
