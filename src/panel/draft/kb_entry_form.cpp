/*
 * Turns the AI's JSON proposal into the form's starting texts, and the typed tag text back into a
 * list for saving. Both directions are lenient: unusable input ends as empty text or a dropped
 * piece, not as an error.
 */
#include "panel/draft/kb_entry_form.h"

#include <QStringList>

#include "common/text.h"

namespace quillet::panel {

namespace {

QString text_field(const Json& entry, const char* key)
{
    const auto it = entry.find(key);
    return it != entry.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// One element that is not a string discards the whole list: ["a", 3] gives an empty field, not
// "a".
QString tags_field(const Json& entry)
{
    const auto it = entry.find("tags");
    if (it == entry.end() || !it->is_array())
        return {};
    QStringList tags;
    for (const Json& tag : *it) {
        if (!tag.is_string())
            return {};
        tags << QString::fromStdString(tag.get<std::string>());
    }
    return tags.join(QStringLiteral(", "));
}

}  // namespace

KbFormFields form_fields_from(const std::optional<Json>& extracted)
{
    // The field readers call find() and expect an object, so this check has to come first.
    if (!extracted || !extracted->is_object())
        return {};
    return { text_field(*extracted, "title"), text_field(*extracted, "scenario"), tags_field(*extracted) };
}

std::vector<std::string> split_tags(const QString& text)
{
    std::vector<std::string> tags;
    // " a, ,b" gives "a" and "b"; order and duplicates are kept.
    for (const QString& piece : text.split(QLatin1Char(','))) {
        std::string tag = text::trim(piece.toStdString());
        if (!tag.empty())
            tags.push_back(std::move(tag));
    }
    return tags;
}

}  // namespace quillet::panel
