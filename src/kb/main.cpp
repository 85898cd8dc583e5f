// quillet-kb: rebuild, update and search the vault index from a shell.
#include <iostream>

#include "kb/kb_cli.h"

int main(int argc, char** argv)
{
    return quillet::kb::run_cli(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
