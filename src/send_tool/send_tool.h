// quillet-send: sends its arguments to WeChat Work as one text message, or as several when they
// hold "|", printing the sender's console lines.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quillet::send_tool {

inline constexpr const char* SEND_TOOL_NAME = "quillet-send";
inline constexpr double BATCH_INTERVAL_SECONDS = 1.0;

// Sends the texts in order, activating the client before the first and waiting `interval`
// seconds between two; stops at the first that could not be sent.
void send_messages_batch(const std::vector<std::string>& messages, double interval = BATCH_INTERVAL_SECONDS);

// The five lines printed when the tool is run without arguments.
std::string usage_text();

// The usage text followed by the options, printed for --help.
std::string help_text();

// What the arguments (without the program name) ask for. Arguments that begin with "-" before
// the first "--" are options: --help and -h print the help, --version the version, and any other
// is refused with the usage on standard error; the first "--" is dropped and everything after it
// is text. No text prints the usage. In all these cases `status` is the exit status and nothing
// was sent; else `words` is the text to send.
struct Request {
    std::vector<std::string> words;
    std::optional<int> status;
};
Request read_arguments(const std::vector<std::string>& args);

// Sends the words joined with blanks, as a batch when they hold "|", on the platform in force.
// Returns the exit status: 0 after a send whatever it reported, 1 with the message on standard
// error when an error escapes (no chat selected, for one).
int send_words(const std::vector<std::string>& words);

// The whole tool: read_arguments, then send_words when there is text.
int main(const std::vector<std::string>& args);

}  // namespace quillet::send_tool
