#include "kb/search/chat_terms.h"

#include <algorithm>
#include <array>
#include <unordered_set>

#include "common/text.h"

namespace quillet::kb {

namespace {

// Longer phrases first, so that "你好呀" goes as a whole before "你好" could split it.
constexpr std::array NOISE_PHRASES { "请问一下", "麻烦你", "麻烦您", "在不在", "有人吗", "怎么回事", "怎么办",
    "怎么弄", "为什么", "是不是", "能不能", "可不可以", "可以吗", "谢谢你", "谢谢您", "不好意思", "你好",
    "您好", "在吗", "在么", "请问", "麻烦", "谢谢", "多谢", "客服", "亲亲", "哈哈", "嗯嗯", "好的", "一下",
    "帮我", "帮忙", "怎么", "什么", "现在", "这个", "那个", "就是", "然后", "还是", "一直", "我们", "你们",
    "他们", "急急", "老板" };

// Particles and pronouns that glue words together and mean nothing on their own.
constexpr std::u32string_view NOISE_CHARACTERS
    = U"的了吗呢啊吧呀哦哈嘛么啦哇噢嗯额呃我你您他她它是也都就还又很太在";

// Four digits are a year or a model number's end at most; longer runs are order, tracking or
// phone numbers.
constexpr std::size_t MAX_KEPT_DIGITS = 3;

bool is_han(char32_t cp)
{
    return (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0xF900 && cp <= 0xFAFF);
}

bool is_latin_or_digit(char32_t cp)
{
    return (cp >= 'a' && cp <= 'z') || (cp >= '0' && cp <= '9');
}

char32_t normalised(char32_t cp)
{
    if (cp >= 0xFF01 && cp <= 0xFF5E)  // full-width ASCII
        cp -= 0xFEE0;
    if (cp >= 'A' && cp <= 'Z')
        cp += 'a' - 'A';
    return cp;
}

// The chat's code points, normalised, with every noise phrase turned into a separator.
std::u32string without_noise(std::string_view chat)
{
    std::u32string text;
    for (std::size_t pos = 0; pos < chat.size();)
        text.push_back(normalised(text::decode_at(chat, pos)));
    for (const char* phrase : NOISE_PHRASES) {
        std::u32string noise;
        const std::string_view bytes(phrase);
        for (std::size_t pos = 0; pos < bytes.size();)
            noise.push_back(text::decode_at(bytes, pos));
        for (std::size_t at = text.find(noise); at != std::u32string::npos; at = text.find(noise, at))
            std::fill_n(text.begin() + static_cast<std::ptrdiff_t>(at), noise.size(), U' ');
    }
    for (char32_t& cp : text) {
        if (NOISE_CHARACTERS.find(cp) != std::u32string_view::npos)
            cp = U' ';
    }
    return text;
}

std::string utf8(std::u32string_view code_points)
{
    std::string out;
    for (const char32_t cp : code_points)
        text::append_utf8(out, cp);
    return out;
}

class TermList {
public:
    void add(std::string term)
    {
        if (seen_.insert(term).second)
            terms_.push_back(std::move(term));
    }
    std::vector<std::string> take() { return std::move(terms_); }

private:
    std::vector<std::string> terms_;
    std::unordered_set<std::string> seen_;
};

void add_han_run(std::u32string_view run, TermList& terms)
{
    for (std::size_t i = 0; i + 2 <= run.size(); ++i)
        terms.add(utf8(run.substr(i, 2)));
}

// A Latin word of two or more characters with at most MAX_KEPT_DIGITS digits in it.
void add_latin_run(std::u32string_view run, TermList& terms)
{
    const auto digits
        = std::count_if(run.begin(), run.end(), [](char32_t cp) { return cp >= '0' && cp <= '9'; });
    if (run.size() >= 2 && static_cast<std::size_t>(digits) <= MAX_KEPT_DIGITS)
        terms.add(utf8(run));
}

}  // namespace

std::vector<std::string> chat_terms(std::string_view chat)
{
    const std::u32string text = without_noise(chat);
    TermList terms;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const bool han = i < text.size() && is_han(text[i]);
        const bool latin = i < text.size() && is_latin_or_digit(text[i]);
        const bool run_is_han = start < i && is_han(text[start]);
        // A run ends where the kind of character changes.
        if (start < i && !(han && run_is_han) && !(latin && !run_is_han)) {
            const std::u32string_view run(text.data() + start, i - start);
            run_is_han ? add_han_run(run, terms) : add_latin_run(run, terms);
            start = i;
        }
        if (!han && !latin)
            start = i + 1;
    }
    return terms.take();
}

}  // namespace quillet::kb
