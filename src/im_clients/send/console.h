// The sender's console: tagged lines ("[错误]", "[成功]", ...) on standard output, which the
// command-line tool shows and the panel leaves unread.
#pragma once

#include <string>

namespace quillet::im {

// Writes one whole line and flushes, so that lines of concurrent sends never interleave.
void console_line(const std::string& line);

}  // namespace quillet::im
