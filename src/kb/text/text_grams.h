// What the vault's learnt vectors are made of: the folded text's single characters and pairs of
// neighbouring characters in Han runs, and its Latin words and codes whole — each as one number,
// so that tens of thousands of notes are counted without a string per gram.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace quillet::kb {

// A Han character or pair packs its code points; a Latin word is a 62-bit hash of its folded
// text. The top two bits tell the kinds apart.
using GramId = std::uint64_t;

// Appends the grams of the text to `out`, repeated as often as they stand.
void append_gram_ids(std::string_view text, std::vector<GramId>& out);

}  // namespace quillet::kb
