// The stand-in AI tool's answers, made from the prompt by simple rules: a polite reply to the
// last message (or the best matching note), a refined draft, a knowledge entry, a cloud answer.
#pragma once

#include <string>
#include <vector>

namespace quillet::standin {

struct Request {
    std::string prompt;
    std::vector<std::string> files;  // --add-file, in order
    std::vector<std::string> folders;  // --add-dir
};

std::string compose_answer(const Request& request);

}  // namespace quillet::standin
