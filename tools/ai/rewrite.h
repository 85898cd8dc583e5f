// The stand-in AI tool's refinements: plain rules that really shorten, formalise or rephrase a
// draft, so that the refine buttons visibly do something in the demo.
#pragma once

#include <string>

namespace quillet::standin {

// Filler words dropped and only the first sentence kept; always shorter than a longer draft.
std::string shorten(const std::string& draft);
// 您 for 你, colloquial words replaced, a greeting and a closing courtesy added.
std::string formalise(const std::string& draft);
// Phrases swapped for equivalents.
std::string rephrase(const std::string& draft);

// The rule that the instruction asks for (shorter, formal, or anything else as a rephrase).
std::string refine(const std::string& draft, const std::string& instruction);

}  // namespace quillet::standin
