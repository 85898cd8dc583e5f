// quillet-send: sends its arguments to WeChat Work as one text message, or as several when they
// hold "|", printing the sender's console lines.
#pragma once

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

// The tool on its arguments (without the program name), on the platform in force; a leading
// "--" is dropped and makes the rest text. Returns the exit status: 1 with the usage text for no
// text or a lone "--help" or "-h", 0 after a send whatever it reported, 1 with the message on
// standard error when an error escapes (no chat selected, for one).
int main(const std::vector<std::string>& args);

}  // namespace quillet::send_tool
