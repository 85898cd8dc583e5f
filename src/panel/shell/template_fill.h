// Filling a message's placeholders before it goes out: the built-in variables, the customer's
// name and the clipboard first, then a form for every other name, so that no raw {{name}} ever
// reaches a customer. The form's answers are remembered as its next prefill.
#pragma once

#include <functional>
#include <optional>

#include "common/block.h"
#include "phrases/template_vars.h"

namespace quillet::panel {

class Notices;
class Settings;

class TemplateFill {
public:
    // What the panel knows now (phrases::known_values of the last read and the clipboard).
    using KnownValues = std::function<phrases::TemplateValues()>;

    TemplateFill(Notices& notices, Settings& settings, KnownValues known);

    // The blocks ready to send, or none when the agent cancelled the form.
    std::optional<BlockList> fill(const BlockList& blocks);

private:
    Notices& notices_;
    Settings& settings_;
    KnownValues known_;
};

}  // namespace quillet::panel
