/*
 * Loads the phrases once, at construction, and writes them on request.
 */
#include "panel/phrases/phrase_library.h"

#include "panel/phrases/phrase_save.h"

namespace quillet::panel {

// The damage marker is read after load_phrases, because phrases_ is declared before
// damaged_backup_.
PhraseLibrary::PhraseLibrary(Notices& notices)
    : notices_(notices)
    , phrases_(phrases::load_phrases())
    , damaged_backup_(phrases::damaged_file_marker())
{
    current_group_ = phrases_.empty() ? std::string() : phrases_.begin().key();
}

bool PhraseLibrary::save()
{
    return save_phrases_safe(notices_, phrases_);
}

}  // namespace quillet::panel
