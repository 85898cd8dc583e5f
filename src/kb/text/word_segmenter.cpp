#include "kb/text/word_segmenter.h"

extern "C" {
#include <friso.h>
}

#include <memory>

#include "common/text.h"
#include "kb/text/script_fold.h"

namespace quillet::kb {

namespace {

// The dictionary and its settings, shared read-only by every thread; each call has its own task.
struct Segmenter {
    Segmenter()
    {
        friso = friso_new();
        config = friso_new_config();
        ready = friso_init_from_ifile(friso, config, const_cast<char*>(FRISO_INI)) == 1;
        if (!ready)
            return;
        // Latin words, digits and synonyms are this program's own business: only Han runs come in.
        config->add_syn = 0;
        config->en_sseg = 0;
        config->clr_stw = 0;
        config->r_name = 0;
        friso_set_mode(config, __FRISO_COMPLEX_MODE__);
    }

    friso_t friso = nullptr;
    friso_config_t config = nullptr;
    bool ready = false;
};

const Segmenter& segmenter()
{
    // Never freed: the dictionary lives as long as the process.
    static const Segmenter* const instance = new Segmenter();
    return *instance;
}

}  // namespace

std::vector<std::u32string> han_words(std::u32string_view han_run)
{
    std::vector<std::u32string> words;
    const Segmenter& s = segmenter();
    if (!s.ready) {
        for (const char32_t cp : han_run)
            words.emplace_back(1, cp);
        return words;
    }
    std::string text = to_utf8(han_run);
    const std::unique_ptr<friso_task_entry, void (*)(friso_task_t)> task(friso_new_task(), friso_free_task);
    friso_set_text(task.get(), text.data());
    while (s.config->next_token(s.friso, s.config, task.get()) != nullptr)
        words.push_back(text::code_points(task->token->word));
    return words;
}

}  // namespace quillet::kb
