// Template placeholders in text blocks: {{name}}; the built-in 日期, 时间 and 星期 are filled
// from the clock, other names from a caller's map, anything else is left exactly as written.
// The names a rendering left unfilled are listed, so that a sender can ask for them first.
#pragma once

#include <map>
#include <string>

#include "common/block.h"

namespace quillet::phrases {

// `VARIABLE_PATTERN`: two braces, optional white space, a name of non-brace non-space
// characters, optional white space, two braces.
inline constexpr const char* VARIABLE_PATTERN = R"(\{\{\s*([^{}\s]+)\s*\}\})";

using TemplateValues = std::map<std::string, std::string>;

// The variables the panel fills by itself besides the built-in ones: the customer's name from the
// last chat read, and the clipboard's text.
inline constexpr const char* CUSTOMER_NAME_VARIABLE = "客户名";
inline constexpr const char* CLIPBOARD_VARIABLE = "剪贴板";

// The names of the built-in variables (`SYSTEM_VARIABLES`), in their documented order.
const std::vector<std::string>& system_variable_names();

std::string render_template_text(const std::string& text, const TemplateValues& values);

// A deep copy of the blocks with every text block's "content" rendered (made present if missing).
BlockList render_template_blocks(const BlockList& blocks, const TemplateValues& values);

// The blocks of a direct send: built-in variables filled, nothing else.
BlockList prepare_direct_send_blocks(const BlockList& blocks);

// The names of the placeholders left in the blocks' texts, each once, in the order they appear;
// the built-in variables are never among them.
std::vector<std::string> unfilled_variables(const BlockList& blocks);

}  // namespace quillet::phrases
