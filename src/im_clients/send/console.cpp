#include "im_clients/send/console.h"

#include <iostream>

namespace quillet::im {

void console_line(const std::string& line)
{
    std::cout << (line + '\n') << std::flush;
}

}  // namespace quillet::im
