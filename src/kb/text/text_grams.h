// What the vault's learnt vectors are made of: the folded text's single characters and pairs of
// neighbouring characters in Han runs, and its Latin words and codes whole.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillet::kb {

// The grams of the text, repeated as often as they stand.
std::vector<std::string> text_grams(std::string_view text);

}  // namespace quillet::kb
