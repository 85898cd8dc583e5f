/*
 * Fills placeholders in two passes: known values first, then the agent's answers for whatever is
 * left. The form opens only if something is left, and a cancelled form or a blank answer stops the
 * whole message.
 */
#include "panel/shell/template_fill.h"

#include "panel/notices/notices.h"
#include "panel/shell/settings.h"

namespace quillet::panel {

TemplateFill::TemplateFill(Notices& notices, Settings& settings, KnownValues known)
    : notices_(notices)
    , settings_(settings)
    , known_(std::move(known))
{
}

std::optional<BlockList> TemplateFill::fill(const BlockList& blocks)
{
    // An empty known_ callback is allowed and leaves every name to the later steps.
    const BlockList known
        = phrases::render_template_blocks(blocks, known_ ? known_() : phrases::TemplateValues {});
    const std::vector<std::string> missing = phrases::unfilled_variables(known);
    if (missing.empty())
        return known;
    const phrases::TemplateValues last = settings_.template_values();
    QStringList names;
    QStringList prefill;
    for (const std::string& name : missing) {
        names.append(QString::fromStdString(name));
        const auto used = last.find(name);
        // An empty prefill keeps both lists the same length, so position i means the same variable
        // in each.
        prefill.append(used != last.end() ? QString::fromStdString(used->second) : QString());
    }
    const std::optional<QStringList> answers = notices_.ask_template_values(names, prefill);
    if (!answers)
        return std::nullopt;
    phrases::TemplateValues given;
    for (qsizetype i = 0; i < names.size(); ++i) {
        // A list of answers that is too short, or an answer of spaces alone, ends up empty here.
        const std::string value
            = i < answers->size() ? answers->at(i).trimmed().toStdString() : std::string();
        // The form never confirms an empty field; a queued answer might, and is not sent.
        if (value.empty())
            return std::nullopt;
        given[missing[static_cast<std::size_t>(i)]] = value;
    }
    settings_.remember_template_values(given);
    // Starts from the first pass's result, so the known values stay filled in.
    return phrases::render_template_blocks(known, given);
}

}  // namespace quillet::panel
