// The look-up units of a chat for the vault's trigram index: chat noise dropped, Chinese runs cut
// into overlapping two-character pieces, Latin words kept whole. Chinese has no spaces, so a
// message is no word; two characters are the length of most Chinese words.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillet::kb {

// The distinct units of the chat in the order they first stand, in lower case. Greetings and
// fillers ("在吗", "麻烦", "谢谢"), particles, punctuation and runs of four or more digits (order
// and tracking numbers, which no note holds) separate runs and yield no unit. Full-width Latin
// letters and digits count as their ASCII forms.
std::vector<std::string> chat_terms(std::string_view chat);

}  // namespace quillet::kb
