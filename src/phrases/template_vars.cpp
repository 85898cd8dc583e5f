/*
 * Finds {{name}} placeholders with one shared regular expression and replaces those that have a
 * value. Built-in names are answered from the clock before the caller's map is consulted, and
 * unfilled_variables applies the same pattern and the same built-in test to list what remains.
 * Direct sending is ordinary block rendering with an empty map.
 */
#include "phrases/template_vars.h"

#include <algorithm>
#include <optional>

#include <QRegularExpression>

#include "common/clock.h"

namespace quillet::phrases {

namespace {

const QRegularExpression& variable_regex()
{
    // Compiled once and reused. The Unicode option widens \s beyond ASCII, so a full-width space
    // around a name is accepted as padding too.
    static const QRegularExpression re(
        QString::fromLatin1(VARIABLE_PATTERN), QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

// The value of a built-in variable read from the clock now, or nullopt for other names.
std::optional<QString> system_value(const QString& name)
{
    if (name == QStringLiteral("日期"))
        return clock::now().toString(QStringLiteral("yyyy-MM-dd"));
    if (name == QStringLiteral("时间"))
        return clock::now().toString(QStringLiteral("HH:mm"));
    if (name == QStringLiteral("星期")) {
        static const QString days = QStringLiteral("一二三四五六日");
        // Qt numbers days from 1 for Monday to 7 for Sunday, so Wednesday, 3, takes index 2, "三".
        return QString(days.at(clock::now().date().dayOfWeek() - 1));
    }
    return std::nullopt;
}

}  // namespace

const std::vector<std::string>& system_variable_names()
{
    static const std::vector<std::string> names { "日期", "时间", "星期" };
    return names;
}

std::string render_template_text(const std::string& text, const TemplateValues& values)
{
    const QString source = QString::fromStdString(text);
    QString out;
    // End of the source already handled. For "Hi {{x}}!" with x = "A", the loop copies "Hi ", adds
    // "A" and moves this past the braces; the tail copy then adds "!".
    qsizetype done = 0;
    auto it = variable_regex().globalMatch(source);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(source).mid(done, m.capturedStart() - done);
        done = m.capturedEnd();
        const QString name = m.captured(1);
        // Built-ins win, so an entry of the same name in values has no effect.
        if (auto value = system_value(name)) {
            out += *value;
            continue;
        }
        const auto found = values.find(name.toStdString());
        // An empty value counts as missing and leaves the placeholder as written. Inserted values
        // are not scanned again, so braces inside them stay literal.
        if (found != values.end() && !found->second.empty())
            out += QString::fromStdString(found->second);
        else
            out += m.captured(0);
    }
    out += QStringView(source).mid(done);
    return out.toStdString();
}

BlockList render_template_blocks(const BlockList& blocks, const TemplateValues& values)
{
    BlockList rendered = blocks;
    for (Block& block : rendered) {
        if (is_text_block(block))
            block["content"] = render_template_text(block_content(block), values);
    }
    return rendered;
}

BlockList prepare_direct_send_blocks(const BlockList& blocks)
{
    return render_template_blocks(blocks, {});
}

std::vector<std::string> unfilled_variables(const BlockList& blocks)
{
    std::vector<std::string> names;
    for (const Block& block : blocks) {
        if (!is_text_block(block))
            continue;
        auto it = variable_regex().globalMatch(QString::fromStdString(block_content(block)));
        while (it.hasNext()) {
            const QString name = it.next().captured(1);
            const std::string found = name.toStdString();
            // The linear search removes duplicates while keeping first-appearance order, which a
            // set would lose.
            if (!system_value(name) && std::find(names.begin(), names.end(), found) == names.end())
                names.push_back(found);
        }
    }
    return names;
}

}  // namespace quillet::phrases
