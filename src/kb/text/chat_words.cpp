#include "kb/text/chat_words.h"

#include <algorithm>
#include <unordered_set>

#include "kb/text/script_fold.h"
#include "kb/text/word_segmenter.h"

namespace quillet::kb {

namespace {

// Words that carry no subject of their own: greetings, politeness, question words, fillers,
// pronouns. Dropped as whole words, so that 还款 keeps its 还 and 在线 its 在.
const std::unordered_set<std::u32string>& noise_words()
{
    static const std::unordered_set<std::u32string> words { U"你好", U"您好", U"在吗", U"在么", U"在不在",
        U"有人吗", U"请问", U"麻烦", U"谢谢", U"多谢", U"感谢", U"客服", U"亲亲", U"哈哈", U"哈哈哈", U"嗯嗯",
        U"好的", U"一下", U"帮我", U"帮忙", U"怎么", U"怎么办", U"怎么回事", U"怎么样", U"怎样", U"如何",
        U"咋办", U"为什么", U"为啥", U"什么", U"现在", U"这个", U"那个", U"就是", U"然后", U"还是", U"一直",
        U"我们", U"你们", U"他们", U"自己", U"是不是", U"能不能", U"可不可以", U"可以", U"不好意思", U"老师",
        U"另外", U"顺便", U"问下", U"问问", U"想问", U"知道", U"一个", U"时候", U"这样", U"那样", U"还有",
        U"已经", U"是否", U"需要", U"应该", U"的话", U"一些", U"有没有", U"是什么", U"什么时候", U"啥时候",
        U"因为", U"所以", U"但是", U"不过", U"而且", U"或者", U"喂喂", U"我想", U"我要", U"想要" };
    return words;
}

// Particles, pronouns and glue that mean nothing alone.
bool is_noise_character(char32_t cp)
{
    static const std::u32string_view characters = U"的了吗呢啊吧呀哦哈嘛么啦哇噢嗯额呃喂我你您他她它是也都就"
                                                  U"还又很太在要想能会有个和跟把被给让说吧咋啥";
    return characters.find(cp) != std::u32string_view::npos;
}

bool is_latin(char32_t cp)
{
    return cp >= 'a' && cp <= 'z';
}

bool is_digit(char32_t cp)
{
    return cp >= '0' && cp <= '9';
}

class UnitList {
public:
    void add(std::u32string_view text, ChatUnit::Kind kind)
    {
        std::string unit = to_utf8(text);
        if (seen_.insert(unit).second)
            units_.push_back(ChatUnit { std::move(unit), kind });
    }
    std::vector<ChatUnit> take() { return std::move(units_); }

private:
    std::vector<ChatUnit> units_;
    std::unordered_set<std::string> seen_;
};

// A Han run: its words, and for stretches of single characters the dictionary found no word in
// (网速 is no dictionary word: 网/速), the pairs of neighbours, which is how most Chinese words
// are built.
void add_han_run(std::u32string_view run, UnitList& units)
{
    std::u32string loose;
    const auto flush = [&] {
        for (std::size_t i = 0; i + 2 <= loose.size(); ++i)
            units.add(std::u32string_view(loose).substr(i, 2), ChatUnit::Kind::pair);
        loose.clear();
    };
    for (const std::u32string& word : han_words(run)) {
        if (word.size() == 1 && !is_noise_character(word[0])) {
            loose += word;
            continue;
        }
        flush();
        if (word.size() >= 2 && !noise_words().contains(word))
            units.add(word, ChatUnit::Kind::word);
    }
    flush();
}

// Letters, digits and inner underscores: a word, a code or a number.
void add_latin_run(std::u32string_view run, UnitList& units)
{
    while (!run.empty() && run.back() == '_')
        run.remove_suffix(1);
    if (run.empty())
        return;
    const bool has_digit = std::any_of(run.begin(), run.end(), is_digit);
    if (is_latin(run.front()))
        units.add(run, has_digit ? ChatUnit::Kind::code : ChatUnit::Kind::word);
    else if (std::all_of(run.begin(), run.end(), is_digit) && run.size() >= 2)
        units.add(run, ChatUnit::Kind::digits);
    else if (has_digit && std::any_of(run.begin(), run.end(), is_latin))
        units.add(run, ChatUnit::Kind::code);  // 0x80070005, 4k
}

}  // namespace

std::vector<ChatUnit> chat_units(std::string_view chat)
{
    const std::u32string text = folded(chat);
    UnitList units;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = i;
        if (is_han(text[i])) {
            while (end < text.size() && is_han(text[end]))
                ++end;
            add_han_run(std::u32string_view(text).substr(i, end - i), units);
        } else if (is_latin(text[i]) || is_digit(text[i])) {
            while (end < text.size() && (is_latin(text[end]) || is_digit(text[end]) || text[end] == '_'))
                ++end;
            add_latin_run(std::u32string_view(text).substr(i, end - i), units);
        } else {
            end = i + 1;
        }
        i = end;
    }
    return units.take();
}

}  // namespace quillet::kb
