/*
 * Prints a line in one insertion, newline included, then flushes it.
 */
#include "sender/console.h"

#include <iostream>

namespace quillet::sender {

void console_line(const std::string& line)
{
    std::cout << (line + '\n') << std::flush;
}

}  // namespace quillet::sender
