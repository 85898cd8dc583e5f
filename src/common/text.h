// Unicode text helpers over UTF-8 std::string: white space as Unicode defines it, and
// lengths and prefixes counted in code points rather than bytes or UTF-16 units.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quillet::text {

// True for every code point that counts as white space (U+3000 and U+00A0 included).
bool is_space(char32_t cp);

// Leading and trailing Unicode white space removed.
std::string trim(std::string_view s);
// Trailing Unicode white space removed.
std::string trim_end(std::string_view s);
// Leading Unicode white space removed.
std::string trim_start(std::string_view s);

// True when the text holds at least one code point that is not white space.
bool has_non_space(std::string_view s);

// Number of code points; invalid bytes count one each.
std::size_t length(std::string_view s);

// The first n code points (the whole text when it is shorter).
std::string prefix(std::string_view s, std::size_t n);

// Decodes the code point at s[pos], advancing pos; invalid bytes decode as U+FFFD, one byte each.
char32_t decode_at(std::string_view s, std::size_t& pos);

// The code points of a UTF-8 text (invalid bytes as U+FFFD, as decode_at).
std::u32string code_points(std::string_view s);

// Appends the UTF-8 form of cp.
void append_utf8(std::string& out, char32_t cp);

// The parts joined with `separator` between them.
std::string join(const std::vector<std::string>& parts, std::string_view separator);

// Replaces every occurrence of `from` with `to`.
std::string replace_all(std::string_view s, std::string_view from, std::string_view to);

}  // namespace quillet::text
