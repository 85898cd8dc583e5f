// What the knowledge capture form shows and gives back: its starting fields from the AI's
// extraction, and the tags typed into it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "common/json.h"

namespace quillet::panel {

struct KbFormFields {
    QString title;
    QString scenario;
    QString tags;  // joined by ", "
};

// Each field is taken only when it has its type (text, text, list of texts); anything else, or
// no extraction at all, leaves that field empty.
KbFormFields form_fields_from(const std::optional<Json>& extracted);

// The tag text split at ASCII commas, each piece trimmed, empty pieces dropped; a full-width
// comma does not separate tags.
std::vector<std::string> split_tags(const QString& text);

}  // namespace quillet::panel
