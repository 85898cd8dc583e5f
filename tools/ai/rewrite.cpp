/*
 * Rewrites a draft by fixed word substitutions followed by small repairs. refine looks for
 * keywords in the instruction and hands the draft to shorten, formalise or, failing both,
 * rephrase. Each of these trims the draft, runs its swaps through apply, and ends with a rule for
 * a draft that the swaps left as it was.
 */
#include "rewrite.h"

#include <string_view>
#include <utility>

#include "common/text.h"

namespace quillet::standin {

namespace {

using Swap = std::pair<std::string_view, std::string_view>;

std::string apply(std::string s, std::initializer_list<Swap> swaps)
{
    // Each swap works on the result of the one before, so order matters: 你们 has to go before 你, or
    // it would turn into 您们.
    for (const auto& [from, to] : swaps)
        s = text::replace_all(s, from, to);
    return s;
}

bool contains(std::string_view s, std::string_view part)
{
    return s.find(part) != std::string_view::npos;
}

// Byte offset just past the first sentence end (。！？!?), or npos.
std::size_t first_sentence_end(const std::string& s)
{
    std::size_t best = std::string::npos;
    for (std::string_view mark : { "。", "！", "？", "!", "?" }) {
        const std::size_t at = s.find(mark);
        // In "好!是。" the ! ends at byte 4 and the 。 at byte 10, so the result is 4.
        if (at != std::string::npos && (best == std::string::npos || at + mark.size() < best))
            best = at + mark.size();
    }
    return best;
}

}  // namespace

std::string shorten(const std::string& draft)
{
    std::string s = apply(text::trim(draft),
        { { "非常", "" }, { "真的", "" }, { "十分", "" }, { "请您耐心等待，", "" },
            { "感谢您的耐心等待。", "" }, { "，请稍候", "" } });
    const std::size_t end = first_sentence_end(s);
    if (end != std::string::npos && end < s.size())
        s = s.substr(0, end);
    const std::size_t length = text::length(draft);
    // When nothing got shorter, half is kept: a ten-character sentence becomes five characters and
    // a full stop.
    if (text::length(s) >= length && length > 1)
        s = text::prefix(s, length / 2) + "。";
    return s;
}

std::string formalise(const std::string& draft)
{
    const std::string trimmed = text::trim(draft);
    std::string s = apply(trimmed,
        { { "你们", "贵方" }, { "你", "您" }, { "啥", "什么" }, { "咋", "怎么" }, { "嗯嗯", "好的" },
            { "亲，", "" }, { "亲", "" }, { "哈", "" }, { "~", "。" }, { "！", "。" }, { "马上", "将立即" },
            { "查一下", "查询" }, { "请稍候", "敬请稍候" } });
    // Tested after the swaps, so 你好 has already become 您好 and gets no second greeting.
    if (!s.starts_with("您好"))
        s = "您好，" + s;
    if (!s.ends_with("。"))
        s += "。";
    if (!contains(s, "感谢"))
        s += "感谢您的理解与支持。";
    // A draft that already met all the rules above gets one more sentence, so the result still
    // differs from it.
    if (s == trimmed)
        s += "如有任何疑问，欢迎随时与我们联系。";
    return s;
}

std::string rephrase(const std::string& draft)
{
    const std::string trimmed = text::trim(draft);
    std::string s = apply(trimmed,
        { { "请稍候", "请您稍等片刻" }, { "尽快", "第一时间" }, { "我们会", "我们将" },
            { "已收到", "已经收到" }, { "为您处理", "帮您跟进" }, { "马上", "立即" }, { "确认", "核实" },
            { "您好，", "您好！" }, { "谢谢", "感谢" } });
    if (s == trimmed)
        s = "收到，" + s;
    return s;
}

std::string refine(const std::string& draft, const std::string& instruction)
{
    // Shortening is tested first, so it wins when an instruction asks for both.
    if (contains(instruction, "简短") || contains(instruction, "精炼") || contains(instruction, "短"))
        return shorten(draft);
    if (contains(instruction, "正式") || contains(instruction, "专业"))
        return formalise(draft);
    return rephrase(draft);
}

}  // namespace quillet::standin
